# The Debian package: `cpack -G DEB` in a build configured for /usr builds
# tolvesk_<version>_<arch>.deb (scripts/package.sh does all of it). Its dependencies come
# from the program's shared libraries through dpkg-shlibdeps, plus the Japanese fonts the
# game draws its texts with and the SVG loader that draws the list of controls' pictures.
if(NOT TARGET tolvesk)
  return()
endif()
include(GNUInstallDirs)

set(TOLVESK_PACKAGE_DIR ${PROJECT_SOURCE_DIR}/package)
set(TOLVESK_PACKAGE_MAINTAINER "The Tolvesk developers <developers@tolvesk.org>"
    CACHE STRING "Maintainer field of the Debian package")

# The changelog's newest entry must name the version being packaged.
file(STRINGS ${TOLVESK_PACKAGE_DIR}/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^tolvesk \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "package/changelog does not start with version ${PROJECT_VERSION}: add an entry")
endif()

# Debian wants the man page and the changelog compressed, without a time stamp.
find_program(GZIP gzip REQUIRED)
set(docs ${CMAKE_CURRENT_BINARY_DIR}/package)
configure_file(${TOLVESK_PACKAGE_DIR}/tolvesk.6.in ${docs}/tolvesk.6.in @ONLY)
add_custom_command(
  OUTPUT ${docs}/tolvesk.6.gz ${docs}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${docs}/tolvesk.6.in ${docs}/tolvesk.6
  COMMAND ${CMAKE_COMMAND} -E copy ${TOLVESK_PACKAGE_DIR}/changelog ${docs}/changelog
  COMMAND ${GZIP} -9nf ${docs}/tolvesk.6 ${docs}/changelog
  DEPENDS ${docs}/tolvesk.6.in ${TOLVESK_PACKAGE_DIR}/changelog
  COMMENT "Compressing the man page and the changelog")
add_custom_target(tolvesk_package_docs ALL DEPENDS ${docs}/tolvesk.6.gz ${docs}/changelog.gz)
install(FILES ${docs}/tolvesk.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${TOLVESK_PACKAGE_DIR}/copyright ${docs}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tolvesk)

# A stripped install also drops the compiler's notes, which nothing reads at run time.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}${CMAKE_INSTALL_FULL_LIBDIR}/tolvesk/$<TARGET_FILE_NAME:tolvesk>\")
  endif()")

# The install rules write absolute paths of the configured prefix (the link in bin/, the
# .desktop file's Exec), so the package is laid out under that same prefix.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvesk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_CONTACT ${TOLVESK_PACKAGE_MAINTAINER})
# The Debian package states it in its copyright file (package/copyright); other
# generators read it from here.
set(CPACK_RPM_PACKAGE_LICENSE ${TOLVESK_LICENSE})
set(CPACK_FREEBSD_PACKAGE_LICENSE ${TOLVESK_LICENSE})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, librsvg2-common")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "archery game: pull the bow and hit a swinging target
Tolvesk is a small single-player archery game. Press the mouse button on
the bow, drag the string back and let go: the shaft flies under gravity
towards a thin target that swings up and down. A game is five shafts; the
best score is kept between games.")
include(CPack)

# The package test: builds the package, lints it, unpacks it and plays a round from the
# unpacked tree mounted read-only. It builds nothing of its own, so it is there whenever
# the build is a package build, tests or not.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  add_test(NAME package_round
           COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/package/check_package.py
                   --build ${PROJECT_BINARY_DIR} --version ${PROJECT_VERSION}
                   --scenes $<TARGET_FILE:tolvesk_scenes>
                   --artifacts ${PROJECT_BINARY_DIR}/tests/package)
  set_tests_properties(package_round PROPERTIES LABELS package RUN_SERIAL TRUE TIMEOUT 300)
else()
  message(STATUS "Package test left out: it needs a build for /usr (scripts/package.sh)")
endif()
