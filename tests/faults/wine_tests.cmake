# The fault suite's loops that mean something on Windows, run against the Windows
# corvane-zip.exe under Wine, one test per loop (tests/faults/README.md). For the
# Windows build to include. The command is the host's Python: add_test puts the
# cross-compiling emulator (Wine) only before a target's file, and this is none.
# The loops get a Wine prefix of their own, apart from the one other tests share:
# some rows hold that prefix's Wine server still for a second or more.
function(corvane_add_wine_fault_tests)
  find_program(CORVANE_HOST_PYTHON NAMES python3 NO_CMAKE_FIND_ROOT_PATH)
  find_program(CORVANE_HOST_WINE NAMES wine NO_CMAKE_FIND_ROOT_PATH)
  if(NOT CORVANE_HOST_PYTHON OR NOT CORVANE_HOST_WINE)
    message(STATUS "The fault suite under Wine needs python3 and wine on the host: not run")
    return()
  endif()
  foreach(loop IN ITEMS bad-archives interop long-names changing two-runs full-disk)
    add_test(NAME faults.wine.${loop}
             COMMAND ${CORVANE_HOST_PYTHON} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/fault_suite.py
                     --wine $<TARGET_FILE:corvane-zip> ${loop})
    set_tests_properties(faults.wine.${loop} PROPERTIES
                         TIMEOUT 300 RESOURCE_LOCK corvane_faults SKIP_RETURN_CODE 77
                         ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wine-faults")
  endforeach()
endfunction()
