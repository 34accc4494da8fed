# `cpack` in a build directory makes a Debian package of everything `cmake --install` copies, and
# `cpack --config CPackSourceConfig.cmake` a source tarball; scripts/package.sh builds and checks
# both.
set(CPACK_PACKAGE_NAME t2kdrv)
set(CPACK_PACKAGE_VENDOR "the t2kdrv developers")
set(CPACK_PACKAGE_CONTACT "the t2kdrv developers <t2kdrv@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "display driver for 640x400 monochrome graphics: library, t2kdraw and the DOS image")
set(CPACK_PACKAGE_DESCRIPTION
    "t2kdrv is a loadable display driver for 640 x 400 monochrome graphics, with a simulated PC
to run it on. The package holds the C API (header, shared and static library, pkg-config and
CMake files), t2kdraw, which runs host scripts and writes the screen as a picture, the real-mode
MS-DOS image T2KHIRES.DRV and the DOS host program T2KRUN.COM.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_VERBATIM_VARIABLES ON)

set(CPACK_GENERATOR DEB)  # installs under /usr, the generator's default prefix
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/t2kdrv")
# The run-time libraries of the shared library and of t2kdraw, as dpkg-shlibdeps finds them
# (unicorn, libpng, the C++ runtime). Linking the static library needs unicorn's development
# files as well, and the .pc files want pkg-config.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libunicorn-dev, pkg-config")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)

# The source tarball: what the repository holds, without build trees and generated pictures.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES
    "/\\.git/" "/\\.git$" "/build/" "/__pycache__/" "\\.pyc$"
    "^${PROJECT_SOURCE_DIR}/showcase\\.png$" "^${PROJECT_SOURCE_DIR}/peers\\.json$")

include(CPack)
