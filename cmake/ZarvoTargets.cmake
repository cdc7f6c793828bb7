# The layers of the plug-in and their targets. The layer table lives in the
# README's layout section (a row: "| name | `folder/` ... | what it holds |"),
# lowest layer first; scripts/check-layers reads the same rows. Sources are
# found by folder, so a new class only needs its .h/.cpp pair (and
# *_test.cpp beside it) to join the build.

# Sets ZARVO_LAYERS to the layer names in order and ZARVO_LAYER_<name> to
# each layer's folders.
function(zarvo_read_layers)
  set(readme ${PROJECT_SOURCE_DIR}/README.md)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme})
  file(STRINGS ${readme} rows REGEX "^\\| [a-z]+ \\| `")
  set(names)
  foreach(row IN LISTS rows)
    string(REGEX MATCH "^\\| ([a-z]+) \\| ([^|]*)\\|" matched "${row}")
    set(name ${CMAKE_MATCH_1})
    string(REGEX MATCHALL "`[^`]+/`" folders "${CMAKE_MATCH_2}")
    list(TRANSFORM folders REPLACE "^`(.*)/`$" "\\1")
    if(NOT folders)
      message(FATAL_ERROR "README layer row without folders: ${row}")
    endif()
    list(APPEND names ${name})
    set(ZARVO_LAYER_${name} ${folders} PARENT_SCOPE)
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "No layer table found in ${readme}")
  endif()
  set(ZARVO_LAYERS ${names} PARENT_SCOPE)
endfunction()

# Every file under `folders` matching one of the globs, relative to the
# project, into `out`.
function(zarvo_glob_folders out)
  cmake_parse_arguments(ARG "" "" "FOLDERS;PATTERNS" ${ARGN})
  set(result)
  foreach(folder IN LISTS ARG_FOLDERS)
    foreach(pattern IN LISTS ARG_PATTERNS)
      file(GLOB_RECURSE found CONFIGURE_DEPENDS
           RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${folder}/${pattern})
      list(APPEND result ${found})
    endforeach()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# One library per layer, zarvo_<name>, linking the layer below (and so all
# lower layers). A layer without sources yet is an interface library, so the
# chain stays whole. zarvo_core stands for the whole stack.
function(zarvo_add_layers)
  set(below)
  foreach(name IN LISTS ZARVO_LAYERS)
    zarvo_glob_folders(sources FOLDERS ${ZARVO_LAYER_${name}} PATTERNS *.cpp)
    list(FILTER sources EXCLUDE REGEX "_test(util)?\\.cpp$")
    list(REMOVE_ITEM sources plugin/ModuleEntry.cpp)
    set(target zarvo_${name})
    if(sources)
      add_library(${target} STATIC ${sources})
      target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
      zarvo_apply_options(${target})
      if(below)
        target_link_libraries(${target} PUBLIC ${below})
      else()
        target_link_libraries(${target} PUBLIC Threads::Threads ${CMAKE_DL_LIBS})
      endif()
    else()
      add_library(${target} INTERFACE)
      target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
      if(below)
        target_link_libraries(${target} INTERFACE ${below})
      else()
        target_link_libraries(${target} INTERFACE Threads::Threads ${CMAKE_DL_LIBS})
      endif()
    endif()
    set(below ${target})
  endforeach()
  add_library(zarvo_core INTERFACE)
  target_link_libraries(zarvo_core INTERFACE ${below})
endfunction()

# One GoogleTest program per layer, <name>_tests, linking the layer (and so
# what it stands on) and the headless host. Helpers used only by tests may sit
# in files named *_testutil.cpp.
function(zarvo_add_test_program name)
  zarvo_glob_folders(tests FOLDERS ${ZARVO_LAYER_${name}}
                     PATTERNS *_test.cpp *_testutil.cpp)
  if(NOT tests)
    return()
  endif()
  set(program ${name}_tests)
  add_executable(${program} ${tests})
  target_link_libraries(${program} PRIVATE zarvo_${name} GTest::gtest GTest::gtest_main)
  if(TARGET zarvo_modeler)
    target_link_libraries(${program} PRIVATE zarvo_modeler)
  endif()
  zarvo_apply_test_options(${program})
  add_test(NAME ${program} COMMAND ${program})
  set_tests_properties(${program} PROPERTIES
      ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()
