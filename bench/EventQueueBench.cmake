# The comparison queue of this benchmark (bench only; the library does not use TBB).
find_package(TBB REQUIRED)
target_link_libraries(ztg_EventQueueBench PRIVATE TBB::tbb)
