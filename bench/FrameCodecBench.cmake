# QuickFIX builds and parses the FIX message the codec benchmark compares with; its
# headers need C++14, so that part is a library of its own.
add_library(ztg_bench_quickfix STATIC ${CMAKE_CURRENT_SOURCE_DIR}/quickfix/QuickFixBuildParse.cpp)
set_target_properties(ztg_bench_quickfix PROPERTIES CXX_STANDARD 14)
target_compile_options(ztg_bench_quickfix PRIVATE -Wno-deprecated-declarations)
target_link_libraries(ztg_bench_quickfix PUBLIC quickfix)
target_include_directories(ztg_bench_quickfix PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(ztg_FrameCodecBench PRIVATE ztg_bench_quickfix)
target_include_directories(ztg_FrameCodecBench PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/quickfix)
