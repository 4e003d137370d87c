# The comparison map of this benchmark (bench only; the library does not use TBB).
find_package(TBB REQUIRED)
target_link_libraries(ztg_RowStoreBench PRIVATE TBB::tbb)
