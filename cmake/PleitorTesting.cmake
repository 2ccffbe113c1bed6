# Test registration shared by every module.
#
# pleitor_add_tests(LIBS <targets...>) builds the tests/*_test.cpp files of the
# calling folder into GoogleTest executables, one per kind of test, and
# registers every case with CTest as <module>.<Suite>.<case>. The file name
# gives the kind, which is the CTest label and the executable's name:
#   *_test.cpp     -> unit         <module>_unit_tests
#   *_itest.cpp    -> integration  <module>_integration_tests (real processes,
#                                  sockets, services on 127.0.0.1)
#   *_guitest.cpp  -> gui          <module>_gui_tests (offscreen widgets)
# One executable per kind instead of one per file saves most of the links of
# a build. The executables' names are in <module>_UNIT_TESTS,
# <module>_INTEGRATION_TESTS and <module>_GUI_TESTS (unset when the folder
# has none of that kind), for the folder's add_dependencies.
# Tests find the shared fixtures through the PLEITOR_SHARED_DIR definition and
# the programs built by this tree through PLEITOR_BINARY_DIR.

function(pleitor_add_tests)
  cmake_parse_arguments(ARG "" "" "LIBS;EXTRA_SOURCES" ${ARGN})
  get_filename_component(_module "${CMAKE_CURRENT_SOURCE_DIR}/.." ABSOLUTE)
  get_filename_component(_module "${_module}" NAME)
  foreach(_kind unit integration gui)
    if(_kind STREQUAL "unit")
      set(_pattern "*_test.cpp")
      set(_timeout 300)
    elseif(_kind STREQUAL "integration")
      set(_pattern "*_itest.cpp")
      set(_timeout 600)
    else()
      set(_pattern "*_guitest.cpp")
      set(_timeout 300)
    endif()
    file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${_pattern}")
    string(TOUPPER "${_module}_${_kind}_TESTS" _var)
    if(NOT _sources)
      unset(${_var} PARENT_SCOPE)
      continue()
    endif()
    set(_target "${_module}_${_kind}_tests")
    add_executable(${_target} ${_sources} ${ARG_EXTRA_SOURCES})
    target_link_libraries(${_target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${_target} PRIVATE
      PLEITOR_SHARED_DIR="${PLEITOR_SHARED_DIR}"
      PLEITOR_BINARY_DIR="${CMAKE_BINARY_DIR}"
      PLEITOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    gtest_discover_tests(${_target} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${_module}."
                         PROPERTIES LABELS ${_kind} ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${_timeout})
    set(${_var} ${_target} PARENT_SCOPE)
  endforeach()
endfunction()
