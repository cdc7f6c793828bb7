# Source collection and test programs. Sources are found by folder, so a new
# class only needs its .h/.cpp pair (and *_test.cpp beside it) to join the build.

# Sources of the plug-in core: every .cpp under the given folders except tests
# and the module entry, which only the shared plug-in carries.
function(zarvo_collect_core_sources out)
  set(result)
  foreach(folder IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    foreach(src IN LISTS found)
      if(NOT src MATCHES "_test(util)?\\.cpp$" AND NOT src STREQUAL "host/ModuleEntry.cpp")
        list(APPEND result ${src})
      endif()
    endforeach()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# One GoogleTest program per top-level folder, registered with CTest. Helpers
# used only by tests of that folder may sit in files named *_testutil.cpp.
function(zarvo_add_test_program folder)
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/${folder}/*_test.cpp
       ${PROJECT_SOURCE_DIR}/${folder}/*_testutil.cpp)
  if(NOT tests)
    return()
  endif()
  set(name ${folder}_tests)
  add_executable(${name} ${tests})
  target_link_libraries(${name} PRIVATE zarvo_core GTest::gtest GTest::gtest_main ${ARGN})
  if(TARGET zarvo_modeler)
    target_link_libraries(${name} PRIVATE zarvo_modeler)
  endif()
  zarvo_apply_test_options(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()
