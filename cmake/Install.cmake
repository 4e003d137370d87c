# What `cmake --install` puts in the prefix: libztg.so with its soname links, the public
# headers (include/ztg), a CMake package (find_package(ztg) gives ztg::ztg) and ztg.pc.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZTG_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/ztg)
set(ZTG_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/ztg)

target_include_directories(ztg INTERFACE $<INSTALL_INTERFACE:${ZTG_INSTALL_INCLUDEDIR}>)
install(TARGETS ztg EXPORT ztgTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ DESTINATION ${ZTG_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")
install(EXPORT ztgTargets NAMESPACE ztg:: DESTINATION ${ZTG_INSTALL_CMAKEDIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ztgConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/ztgConfig.cmake INSTALL_DESTINATION ${ZTG_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/ztgConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ztgConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/ztgConfigVersion.cmake
  DESTINATION ${ZTG_INSTALL_CMAKEDIR})

# ztg.pc finds the prefix from its own place, so that `cmake --install --prefix` anywhere works.
file(RELATIVE_PATH ZTG_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" ZTG_PC_TO_PREFIX "${ZTG_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/ztg.pc.in ${CMAKE_CURRENT_BINARY_DIR}/ztg.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ztg.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
