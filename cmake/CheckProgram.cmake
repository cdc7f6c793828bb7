# Runs a program and checks its exit status as well as its output, so that a
# test of what a program prints also fails when the program crashes or
# exits with another status (CTest's PASS_REGULAR_EXPRESSION alone ignores
# the status).
#
#   cmake -DEXPECT_STATUS=N            exit status wanted (default 0)
#         -DEXPECT_OUTPUT=REGEX        must match stdout and stderr joined
#         -DEXPECT_ABSENT=PATH|PATH    files that must not exist afterwards
#         -DEXPECT_PRESENT=PATH|PATH   files that must exist afterwards
#         -P CheckProgram.cmake -- PROGRAM ARGUMENTS...

set(command)
set(seen_separator FALSE)
foreach(i RANGE 1 ${CMAKE_ARGC})
  if(i EQUAL CMAKE_ARGC)
    break()
  endif()
  if(seen_separator)
    # A ';' inside an argument stays in it rather than splitting it.
    string(REPLACE ";" "\\;" arg "${CMAKE_ARGV${i}}")
    list(APPEND command "${arg}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(seen_separator TRUE)
  endif()
endforeach()
if(NOT command)
  message(FATAL_ERROR "CheckProgram: no program given after --")
endif()
if(NOT DEFINED EXPECT_STATUS)
  set(EXPECT_STATUS 0)
endif()

execute_process(COMMAND ${command}
                RESULT_VARIABLE status
                OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
message("${out}${err}")

if(NOT "${status}" STREQUAL "${EXPECT_STATUS}")
  message(FATAL_ERROR "exit status ${status}, expected ${EXPECT_STATUS}")
endif()
if(DEFINED EXPECT_OUTPUT AND NOT "${out}${err}" MATCHES "${EXPECT_OUTPUT}")
  message(FATAL_ERROR "the output does not match: ${EXPECT_OUTPUT}")
endif()
string(REPLACE "|" ";" absent "${EXPECT_ABSENT}")
foreach(path IN LISTS absent)
  if(EXISTS "${path}")
    message(FATAL_ERROR "${path} exists, but the run should have left it unwritten")
  endif()
endforeach()
string(REPLACE "|" ";" present "${EXPECT_PRESENT}")
foreach(path IN LISTS present)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "${path} is missing, but the run should have written it")
  endif()
endforeach()
