# What `cmake --install` puts beside the programs, and the Debian package:
#   cmake --build build --target package    (or: cd build && cpack -G DEB)
# writes build/kelno_<version>_<arch>.deb with the programs, the man pages
# and the docs, installed under /usr.
# On Windows (a MinGW-w64 build) the package is a zip instead:
#   cmake --build build-win --target package
# writes build-win/kelno-<version>-win64.zip (win32 for the 32-bit build)
# with the three programs, README, LICENSE, the example KELNO.CFG and an
# example script for the Task Scheduler.
# The package version is the one the program's banner shows ("KELNO v2.50").
set(KELNO_VERSION "")
file(GLOB_RECURSE kelno_banner_sources ${CMAKE_CURRENT_SOURCE_DIR}/src/*.h ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
foreach(source IN LISTS kelno_banner_sources)
  file(STRINGS ${source} banner_lines REGEX "\"KELNO v[0-9]+\\.[0-9]+")
  if(banner_lines)
    list(GET banner_lines 0 banner_line)
    string(REGEX MATCH "KELNO v([0-9]+\\.[0-9]+)" banner_match "${banner_line}")
    set(KELNO_VERSION ${CMAKE_MATCH_1})
    break()
  endif()
endforeach()
if(NOT KELNO_VERSION)
  message(WARNING "The banner \"KELNO v<version>\" was not found under src/; packaging as 2.50")
  set(KELNO_VERSION 2.50)
endif()

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/packaging_windows.cmake)
  return()
endif()

include(GNUInstallDirs)

# CMAKE_INSTALL_DOCDIR is share/doc/kelno.
install(FILES
  ${CMAKE_CURRENT_SOURCE_DIR}/doc/KELNO.CFG.example
  ${CMAKE_CURRENT_SOURCE_DIR}/README.md
  ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The systemd units of one board, kelno@<board>, with the path of the
# installed program in them: under the prefix's lib/systemd/system, which
# systemd reads for /usr and /usr/local alike. The board's settings file is
# read from /etc/kelno, where the example goes (a conffile of the package:
# an upgrade keeps the sysop's edits).
set(KELNO_SYSTEMD_UNITDIR lib/systemd/system CACHE STRING "Where the systemd units go, under the prefix")
set(KELNO_CONFDIR /etc/kelno CACHE PATH "Where the example board settings go")
# The program's path is the install's own (cpack's is /usr, cmake --install
# takes the prefix it is given), so the units are made as they are installed.
set(kelno_unit_dir ${CMAKE_CURRENT_BINARY_DIR}/systemd)
foreach(unit kelno@.service kelno-watch@.service)
  install(CODE "set(KELNO_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    configure_file(\"${CMAKE_CURRENT_SOURCE_DIR}/systemd/${unit}.in\" \"${kelno_unit_dir}/${unit}\" @ONLY)")
  install(FILES ${kelno_unit_dir}/${unit} DESTINATION ${KELNO_SYSTEMD_UNITDIR})
endforeach()
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/systemd/kelno@.timer DESTINATION ${KELNO_SYSTEMD_UNITDIR})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/systemd/example.conf DESTINATION ${KELNO_CONFDIR})
# The system user bbs the units run as, for systemd-sysusers (the .deb's
# postinst runs it; after cmake --install the sysop does).
set(KELNO_SYSUSERSDIR lib/sysusers.d CACHE STRING "Where the sysusers.d file goes, under the prefix")
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/systemd/kelno.sysusers DESTINATION ${KELNO_SYSUSERSDIR} RENAME kelno.conf)

set(KELNO_PACKAGE_MAINTAINER "The KELNO authors <kelno@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

# The files a Debian package carries as Debian's policy has them: the man
# pages and the changelog (cmake/debian/changelog, Debian's format; a native
# package names it changelog.gz) compressed with gzip -9n, which stores no
# name and no time, so the same sources give the same bytes; and the
# copyright file in Debian's machine-readable format, made from LICENSE.
# Without gzip the man pages are installed as they are.
set(kelno_debian_dir ${CMAKE_CURRENT_BINARY_DIR}/debian)
set(kelno_man_pages kelno-view.1 kelno-samplebbs.1)
find_program(KELNO_GZIP gzip)
# kelno.1 and crontab.example name the installed program and docs, so like
# the units they are made as they are installed (@KELNO_BINDIR@,
# @KELNO_DOCDIR@, @KELNO_UNITDIR@ filled in with the install's prefix).
set(kelno_installed_docs ${CMAKE_CURRENT_BINARY_DIR}/installed-docs)
install(CODE "set(KELNO_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  set(KELNO_DOCDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}\")
  set(KELNO_UNITDIR \"\${CMAKE_INSTALL_PREFIX}/${KELNO_SYSTEMD_UNITDIR}\")
  configure_file(\"${CMAKE_CURRENT_SOURCE_DIR}/doc/crontab.example\" \"${kelno_installed_docs}/crontab.example\" @ONLY)
  configure_file(\"${CMAKE_CURRENT_SOURCE_DIR}/man/kelno.1\" \"${kelno_installed_docs}/kelno.1\" @ONLY)")
install(FILES ${kelno_installed_docs}/crontab.example DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(KELNO_GZIP)
  install(CODE "execute_process(COMMAND \"${KELNO_GZIP}\" -9nf \"${kelno_installed_docs}/kelno.1\" COMMAND_ERROR_IS_FATAL ANY)")
  install(FILES ${kelno_installed_docs}/kelno.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  install(FILES ${kelno_installed_docs}/kelno.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
if(KELNO_GZIP)
  set(kelno_gzipped "")
  foreach(file IN LISTS kelno_man_pages ITEMS changelog)
    if(file STREQUAL changelog)
      set(source ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/changelog)
    else()
      set(source ${CMAKE_CURRENT_SOURCE_DIR}/man/${file})
    endif()
    add_custom_command(OUTPUT ${kelno_debian_dir}/${file}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${kelno_debian_dir}/${file}
      COMMAND ${KELNO_GZIP} -9nf ${kelno_debian_dir}/${file}
      DEPENDS ${source}
      VERBATIM)
    list(APPEND kelno_gzipped ${kelno_debian_dir}/${file}.gz)
  endforeach()
  add_custom_target(kelno_gzipped_docs ALL DEPENDS ${kelno_gzipped})
  list(TRANSFORM kelno_man_pages PREPEND ${kelno_debian_dir}/)
  list(TRANSFORM kelno_man_pages APPEND .gz)
  install(FILES ${kelno_debian_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  list(TRANSFORM kelno_man_pages PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/man/)
endif()
install(FILES ${kelno_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

file(READ ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE kelno_license)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/changelog)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" kelno_copyright_line "${kelno_license}")
set(kelno_copyright_holder ${CMAKE_MATCH_1})
string(FIND "${kelno_license}" "Permission is hereby granted" kelno_license_start)
string(SUBSTRING "${kelno_license}" ${kelno_license_start} -1 kelno_license_text)
string(STRIP "${kelno_license_text}" kelno_license_text)
# In the copyright format a license text is indented by one space and an
# empty line is a lone " .".
string(REPLACE "\n\n" "\n.\n" kelno_license_text "${kelno_license_text}")
string(REPLACE "\n" "\n " kelno_license_text "${kelno_license_text}")
file(WRITE ${kelno_debian_dir}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: kelno
Upstream-Contact: ${KELNO_PACKAGE_MAINTAINER}

Files: *
Copyright: ${kelno_copyright_holder}
License: Expat
 ${kelno_license_text}
")
install(FILES ${kelno_debian_dir}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The changelog's newest entry is the version being packaged.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/changelog kelno_changelog_top LIMIT_COUNT 1)
if(NOT kelno_changelog_top MATCHES "^kelno \\(${KELNO_VERSION}\\) ")
  message(WARNING "cmake/debian/changelog begins \"${kelno_changelog_top}\", the package is ${KELNO_VERSION}")
endif()

set(CPACK_PACKAGE_NAME kelno)
set(CPACK_PACKAGE_VERSION ${KELNO_VERSION})
set(CPACK_PACKAGE_VENDOR "the KELNO authors")
set(CPACK_PACKAGE_CONTACT ${KELNO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Top Ten bulletins for a DOS bulletin board system")
set(CPACK_PACKAGE_DESCRIPTION
    "KELNO reads the data files of a DOS BBS (CONFIG.RA, USERS.BBS, LASTCALL.BBS,
FILES.RA and the file-area headers) and writes up to eight Top Ten lists -
downloaders, uploaders, callers, posters, the last ten callers and the most
downloaded files - as ANSI and plain CP437 bulletins for the BBS to show.
It runs on the host beside a BBS under a DOS emulator, mapping the
emulator's drives to host directories, and is meant to be run from cron or
a systemd timer; examples of both are in /usr/share/doc/kelno.
Also: kelno-view shows the bulletins on a terminal or as a web page, and
kelno-samplebbs writes a made-up board to try it on.
License: MIT.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${CMAKE_CURRENT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_NAME kelno)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KELNO_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/debian/conffiles "${KELNO_CONFDIR}/example.conf\n")
# The maintainer scripts: the user bbs, systemd told of the units, the
# watches restarted by an upgrade and every board's units stopped by a
# removal (cmake/debian/postinst, prerm, postrm).
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/debian/conffiles
    ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/postinst ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/prerm
    ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/postrm)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
# The library dependencies come from dpkg-shlibdeps (package dpkg-dev) where
# it is installed; without it, the libraries a g++ build links.
find_program(KELNO_DPKG_SHLIBDEPS dpkg-shlibdeps)
# adduser makes the user bbs where systemd-sysusers is not installed.
if(KELNO_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser, libc6, libgcc-s1, libstdc++6")
endif()

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git" "/build/" "/build-[^/]*/" "/bench/data/")

include(CPack)
