# What both Windows programs and the installer show of Corvane: the icon, drawn
# by a script rather than kept as a picture in the sources, and the version of
# the resources, taken from the project's so that it is written in one place.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(CORVANE_RESOURCES ${PROJECT_BINARY_DIR}/resources)
set(CORVANE_ICON ${CORVANE_RESOURCES}/corvane.ico)
add_custom_command(OUTPUT ${CORVANE_ICON}
                   COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/view/win32/make_icon.py
                           ${CORVANE_ICON}
                   DEPENDS ${PROJECT_SOURCE_DIR}/view/win32/make_icon.py VERBATIM)
add_custom_target(corvane_icon DEPENDS ${CORVANE_ICON})

# VERSIONINFO wants four numbers; the project names two or three.
set(CORVANE_VERSION_WORDS ${PROJECT_VERSION_MAJOR})
foreach(part IN ITEMS MINOR PATCH TWEAK)
  if(PROJECT_VERSION_${part} STREQUAL "")
    string(APPEND CORVANE_VERSION_WORDS ",0")
  else()
    string(APPEND CORVANE_VERSION_WORDS ",${PROJECT_VERSION_${part}}")
  endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/corvane_version.h.in ${CORVANE_RESOURCES}/corvane_version.h)

# Gives a program the resource script `rc`, which finds the icon and the version
# header by name.
function(corvane_add_resources target rc)
  target_sources(${target} PRIVATE ${rc})
  target_include_directories(${target} PRIVATE ${CORVANE_RESOURCES})
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS
               ${CORVANE_ICON} ${CORVANE_RESOURCES}/corvane_version.h)
  add_dependencies(${target} corvane_icon)
endfunction()
