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

function(zarvo_apply_options target)
  target_compile_options(${target} PRIVATE ${ZARVO_WARNINGS})
endfunction()

# Test programs compile at -O0: gtest's macros are costly to optimise under the
# sanitizers, and the code under test keeps the build type's level.
function(zarvo_apply_test_options target)
  zarvo_apply_options(${target})
  target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O0>)
endfunction()
