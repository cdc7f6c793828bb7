# Compiler flags shared by every target of the project.

set(ZARVO_WARNINGS -Wall -Wextra)
if(ZARVO_WERROR)
  list(APPEND ZARVO_WARNINGS -Werror)
endif()

if(ZARVO_SANITIZE)
  set(ZARVO_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
  add_compile_options(${ZARVO_SANITIZER_FLAGS})
  add_link_options(-fsanitize=address,undefined)
endif()

# Whether clang instruments this build for a sanitizer or libFuzzer (the fuzz
# presets pass the flags themselves): their runtimes then live in the programs
# alone, and a shared library leaves those symbols to the program loading it.
set(ZARVO_CLANG_SANITIZED OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND (ZARVO_SANITIZE OR CMAKE_CXX_FLAGS MATCHES "-fsanitize="))
  set(ZARVO_CLANG_SANITIZED ON)
endif()

function(zarvo_apply_options target)
  target_compile_options(${target} PRIVATE ${ZARVO_WARNINGS})
endfunction()

# Test programs compile at -O0: gtest's macros are costly to optimise under the
# sanitizers, and the code under test keeps the build type's level.
function(zarvo_apply_test_options target)
  zarvo_apply_options(${target})
  target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O0>)
endfunction()

# Optimised GCC builds start loops and jump targets on 32-byte boundaries. A
# short hot loop (a stream read loop is nine instructions) that straddles a
# 64-byte line of code takes two fetches per turn on current x86 cores, and
# where it fell was decided by whatever code preceded it: the same read loop
# measured 1.1 or 2.2 times a plain one from one build to the next.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options("$<$<CONFIG:Release,RelWithDebInfo>:-falign-loops=32;-falign-jumps=32>")
endif()
