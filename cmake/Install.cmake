# Installed: the C API's header, both libraries, t2kdraw (tools/t2kdraw), the real-mode image and
# the DOS host (realmode/), a CMake package and two pkg-config files. Both the package and the .pc file find their files relative to where they
# were installed, so `cmake --install --prefix DIR` works for any DIR.
include(CMakePackageConfigHelpers)

# The static library is C++ inside: a program linked by the C compiler needs the C++ runtime too.
# (A C++ link brings it already.)
target_link_libraries(t2kdrv_static INTERFACE $<$<LINK_LANGUAGE:C>:stdc++>)

# Everything `cmake --install` copies; scripts/showcase.sh builds this target.
add_custom_target(installable)
add_dependencies(installable t2kdrv_static t2kdrv_shared t2k_image t2k_host_com)
if(TARGET t2kdraw)
  add_dependencies(installable t2kdraw)
endif()
if(TARGET t2kdraw_man)
  add_dependencies(installable t2kdraw_man)
endif()

# The C API only. The C++ headers beside it in include/t2kdrv/ are the core's own interfaces
# (DriverState's layout, the Platform the core calls): the shared library exports t2k_* alone and
# makes no promise about them from one version to the next, so they stay inside the build.
install(FILES include/t2kdrv/t2kdrv.h ${PROJECT_BINARY_DIR}/include/t2kdrv/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/t2kdrv)
install(TARGETS t2kdrv_static t2kdrv_shared EXPORT t2kdrvTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(FILES LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(t2k_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/t2kdrv)
install(EXPORT t2kdrvTargets NAMESPACE t2kdrv:: DESTINATION ${t2k_cmake_dir})
configure_package_config_file(cmake/t2kdrvConfig.cmake.in
  ${PROJECT_BINARY_DIR}/t2kdrvConfig.cmake INSTALL_DESTINATION ${t2k_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/t2kdrvConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/t2kdrvConfig.cmake ${PROJECT_BINARY_DIR}/t2kdrvConfigVersion.cmake
  DESTINATION ${t2k_cmake_dir})

# The .pc file lives in LIBDIR/pkgconfig; its prefix is the way back up from there.
file(RELATIVE_PATH T2K_PC_PREFIX_FROM_PCDIR /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
string(REGEX REPLACE "/$" "" T2K_PC_PREFIX_FROM_PCDIR "${T2K_PC_PREFIX_FROM_PCDIR}")
# t2kdrv.pc links the shared library and records its directory as the program's run path, so the
# program runs without LD_LIBRARY_PATH wherever the prefix is; t2kdrv-static.pc links the static
# library and the C++ runtime.
configure_file(cmake/t2kdrv.pc.in ${PROJECT_BINARY_DIR}/t2kdrv.pc @ONLY)
configure_file(cmake/t2kdrv-static.pc.in ${PROJECT_BINARY_DIR}/t2kdrv-static.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/t2kdrv.pc ${PROJECT_BINARY_DIR}/t2kdrv-static.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Installs into a scratch prefix and builds a small C program against it with pkg-config and with
# find_package, each with the shared and with the static library.
if(T2K_BUILD_TESTS)
  set(t2k_consumer_flags "")
  if(T2K_SANITIZE OR T2K_FUZZ)
    set(t2k_consumer_flags "-fsanitize=address,undefined")
    if(CMAKE_C_COMPILER_ID MATCHES "Clang")
      # The library is C++: a C program linked with clang needs the C++ parts of UBSan's runtime.
      string(APPEND t2k_consumer_flags " -fsanitize-link-c++-runtime -lstdc++")
    endif()
  endif()
  # The consumer is built with this build's C compiler, whose sanitizer runtime the library needs.
  add_test(NAME install_package
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-install.sh ${PROJECT_BINARY_DIR}
            ${PROJECT_BINARY_DIR}/install-check "${t2k_consumer_flags}" ${CMAKE_C_COMPILER})
  set_tests_properties(install_package PROPERTIES TIMEOUT 300)
endif()
