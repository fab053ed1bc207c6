# The packages, made by CPack from the install tree of cmake/QuillmereInstall.cmake:
#   Windows build:  Quillmere-<version>-win64.zip         (generator ZIP: the portable zip)
#                   Quillmere-<version>-win64-setup.exe   (generator External: NSIS, run by
#                                                          cmake/QuillmereNsisPackage.cmake)
#   Debian:         quillmere_<version>_amd64.deb         (generator DEB, dependencies from
#                                                          dpkg-shlibdeps)
# scripts/package.sh runs them all; `cpack -G <generator>` in a build directory runs one.

set(CPACK_PACKAGE_NAME quillmere)
set(CPACK_PACKAGE_VENDOR "The Quillmere developers")
set(CPACK_PACKAGE_CONTACT "${QUILLMERE_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_VERSION ${QUILLMERE_RELEASE_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Turns a folder tree of saved e-mails into Thunderbird mail folders")
set(CPACK_PACKAGE_HOMEPAGE_URL "${QUILLMERE_HOMEPAGE}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)

if(WIN32)
  set(CPACK_GENERATOR ZIP External)
  set(CPACK_PACKAGE_FILE_NAME Quillmere-${QUILLMERE_RELEASE_VERSION}-win64)
  # The zip unpacks into one folder of that name.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  # The installer: NSIS over the staged tree.
  set(CPACK_EXTERNAL_ENABLE_STAGING ON)
  set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/QuillmereNsisPackage.cmake)
  set(CPACK_QUILLMERE_NSIS_SCRIPT ${PROJECT_SOURCE_DIR}/packaging/windows/quillmere.nsi)
  set(CPACK_QUILLMERE_ICON ${PROJECT_SOURCE_DIR}/resources/quillmere.ico)
  set(CPACK_QUILLMERE_FILE_VERSION ${PROJECT_VERSION})
  set(CPACK_QUILLMERE_INSTALLER_NAME Quillmere-${QUILLMERE_RELEASE_VERSION}-win64-setup.exe)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # quillmere_<version>_<architecture>.deb
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SECTION mail)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUILLMERE_HOMEPAGE}")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # The synopsis line is CPACK_PACKAGE_DESCRIPTION_SUMMARY; this is the text below it.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "Quillmere turns a folder tree of saved e-mail messages (one .eml file per
message) into the local mail folders that Thunderbird opens: one mbox
mailbox per source folder, child folders in <name>.sbd directories and an
empty .msf file beside each mailbox. It never changes the source tree and
writes only under the target directory.

The package holds the window program quillmere and the command-line
program quillmere-convert.")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS thunderbird)
endif()

include(CPack)
