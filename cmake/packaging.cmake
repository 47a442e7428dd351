# The Debian package (cpack -G DEB): what the install rules put in place, with
# its dependencies read from the programs' shared libraries by dpkg-shlibdeps.
# On Windows, an installer and a zip of the same (cpack -G NSIS, cpack -G ZIP).
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VENDOR "Corvane developers")
set(CPACK_PACKAGE_CONTACT "Corvane developers <corvane@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Back up Documents or any folder into dated zip files")
# The summary is the Description field's first line; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Corvane is a single-window desktop utility that backs up a user's Documents
folder, or any chosen directory, into zip files named after a label and the
month. It shows the file count, folder count and size of each source and of
the destination. The zip files are written by its own command-line tool,
corvane-zip, which updates an archive in place and can be used on its own.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  # The two programs and the text that says how to run them, as an installer
  # (cpack -G NSIS) and as a zip for those who install nothing (cpack -G ZIP).
  install(FILES ${PROJECT_SOURCE_DIR}/view/win32/README-Windows.txt DESTINATION .)
  set(CPACK_GENERATOR NSIS ZIP)
  set(CPACK_SYSTEM_NAME windows-x64)
  # Our copy of CMake's installer script, with the zip tool's choice added.
  set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake)
  # Per machine, into Program Files\Corvane: the folder the settings file is
  # kept in, and under one name from version to version.
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_PACKAGE_INSTALL_DIRECTORY Corvane)
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Corvane)
  set(CPACK_NSIS_PACKAGE_NAME Corvane)
  set(CPACK_NSIS_DISPLAY_NAME Corvane)
  # A new version takes the old one away first, so that the zip tool's copies
  # are the old uninstaller's to remove and the new tool's to put in place.
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  set(CPACK_PACKAGE_EXECUTABLES corvane Corvane)
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
  set(CPACK_NSIS_INSTALLED_ICON_NAME corvane.exe)
  # The licence page shows what the EULA window shows (our script's own page:
  # CPack's wants its file before the programs that write this one are built);
  # the last page offers to start Corvane.
  set(CPACK_CORVANE_LICENCE_FILE ${CORVANE_LICENCE_FILE})
  set(CPACK_NSIS_MUI_FINISHPAGE_RUN corvane.exe)
  set(CPACK_NSIS_MUI_ICON ${CORVANE_ICON})
  set(CPACK_NSIS_MUI_UNIICON ${CORVANE_ICON})
else()
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_GENERATOR DEB)
endif()

# Packaging needs the two programs, not every test and benchmark of the tree.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

include(CPack)
