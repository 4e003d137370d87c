find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(EXPAT REQUIRED)
find_package(Boost REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LOG4CPLUS REQUIRED IMPORTED_TARGET log4cplus)
find_package(OpenSSL REQUIRED)
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
add_library(ztg_asio INTERFACE)
target_include_directories(ztg_asio INTERFACE ${ASIO_INCLUDE_DIR})
# Asio picks its aligned allocator from a libstdc++ macro that is defined only once some
# standard header is in: a file including asio first would pair new with free. One
# choice for every file.
target_compile_definitions(ztg_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED ASIO_DISABLE_STD_ALIGNED_ALLOC)
target_link_libraries(ztg_asio INTERFACE Threads::Threads OpenSSL::SSL OpenSSL::Crypto)
