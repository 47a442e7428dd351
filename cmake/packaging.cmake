# The Debian package (cpack -G DEB): what the install rules put in place, with
# its dependencies read from the programs' shared libraries by dpkg-shlibdeps.
# On Windows, a zip of the same (cpack -G ZIP).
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
  # A zip of the two programs and the text that says how to run them.
  install(FILES ${PROJECT_SOURCE_DIR}/view/win32/README-Windows.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x64)
else()
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_GENERATOR DEB)
endif()

# Packaging needs the two programs, not every test and benchmark of the tree.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

include(CPack)
