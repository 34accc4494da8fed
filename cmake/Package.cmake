# `cpack` in a build directory makes a Debian package of everything `cmake --install` copies, and
# `cpack --config CPackSourceConfig.cmake` a source tarball; scripts/package.sh builds and checks
# both.
set(CPACK_PACKAGE_NAME t2kdrv)
set(CPACK_PACKAGE_VENDOR "the t2kdrv developers")
set(CPACK_PACKAGE_CONTACT "the t2kdrv developers <t2kdrv@example.org>")
# Debian wants a synopsis and description lines under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "640x400 monochrome display driver: library, t2kdraw, DOS image")
set(CPACK_PACKAGE_DESCRIPTION
    "t2kdrv is a loadable display driver for 640 x 400 monochrome graphics, with
a simulated PC to run it on. The package holds the C API (header, shared and
static library, pkg-config and CMake files), t2kdraw, which runs host scripts
and writes the screen as a picture, the real-mode MS-DOS image T2KHIRES.DRV
and the DOS host program T2KRUN.COM.")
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
# The library's cache is rebuilt through dpkg's ldconfig trigger; the binaries are stripped.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)

# What Debian keeps beside every package's files in share/doc/t2kdrv/, derived from LICENSE and
# CHANGELOG.md at configure time: `copyright` (the licence in Debian's machine-readable form) and
# `changelog.gz` (a Debian changelog with an entry for each version CHANGELOG.md has a heading
# "## VERSION — YYYY-MM-DD" for). `cmake --install` puts them there too.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set(t2k_debian_dir ${PROJECT_BINARY_DIR}/debian)
# LICENSE is the licence's name, a blank line, the copyright line, a blank line and the text.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE t2k_license)
if(NOT t2k_license MATCHES "^MIT License\n\nCopyright ([^\n]+)\n\n(.+[^\n])\n*$")
  message(FATAL_ERROR "LICENSE does not start with \"MIT License\" and a copyright line")
endif()
# Each line of the text indented by a space, and a blank line written " .".
string(REPLACE "\n\n" "\n.\n" t2k_license_text "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " t2k_license_text "${t2k_license_text}")
file(WRITE ${t2k_debian_dir}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: t2kdrv
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}
Source: ${CPACK_DEBIAN_PACKAGE_HOMEPAGE}

Files: *
Copyright: ${CMAKE_MATCH_1}
License: Expat
 ${t2k_license_text}
")

file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md t2k_releases ENCODING UTF-8
     REGEX "^## [0-9]+\\.[0-9]+\\.[0-9]+ — ")
set(t2k_changelog "")
foreach(heading IN LISTS t2k_releases)
  string(REGEX MATCH "^## ([0-9.]+) — ([0-9]+-[0-9]+-[0-9]+)" t2k_matched "${heading}")
  execute_process(COMMAND date -u -R -d ${CMAKE_MATCH_2} OUTPUT_VARIABLE t2k_date
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(APPEND t2k_changelog "t2kdrv (${CMAKE_MATCH_1}) unstable; urgency=medium

  * Version ${CMAKE_MATCH_1}: CHANGELOG.md beside this file says what changed.

 -- ${CPACK_PACKAGE_CONTACT}  ${t2k_date}

")
endforeach()
if(NOT t2k_releases MATCHES "^## ${PROJECT_VERSION} ")
  message(AUTHOR_WARNING "CHANGELOG.md's newest heading is not \"## ${PROJECT_VERSION} — DATE\"")
endif()
string(STRIP "${t2k_changelog}" t2k_changelog)
file(WRITE ${t2k_debian_dir}/changelog "${t2k_changelog}\n")
execute_process(COMMAND gzip -9nf ${t2k_debian_dir}/changelog COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${t2k_debian_dir}/copyright ${t2k_debian_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The source tarball: what the repository holds, without build trees and what the scripts write
# into the source tree (the showcase, the peers' figures, scripts/dosbox-run.sh's results).
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES
    "/\\.git/" "/\\.git$" "/build/" "/__pycache__/" "\\.pyc$"
    "^${PROJECT_SOURCE_DIR}/showcase\\.png$" "^${PROJECT_SOURCE_DIR}/peers\\.json$"
    "^${PROJECT_SOURCE_DIR}/dosbox-run/")

include(CPack)
