# Installed: the headers, both libraries, t2kdraw, a CMake package and a pkg-config file.
include(CMakePackageConfigHelpers)

install(DIRECTORY include/t2kdrv DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS t2kdrv_static t2kdrv_shared EXPORT t2kdrvTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT t2kdrvTargets NAMESPACE t2kdrv:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/t2kdrv)
