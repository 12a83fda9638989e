# Compiles one case of refused_calls.cpp, selected with -D${CASE}, and reads what the compiler says.
# With EXPECT, the compile must fail, its first error line must hold EXPECT, every error must be one
# of the library's own compile-time checks (no cascade of further errors), and no candidate
# function may be offered. Without EXPECT, the compile must succeed with no diagnostic at all.
#
#   cmake -DCOMPILER=<c++> -DSOURCE=<refused_calls.cpp> -DINCLUDE_DIRS=<dir>|<dir>... -DCASE=<name>
#         [-DEXPECT=<words>] -P first_error.cmake
string(REPLACE "|" ";" include_dirs "${INCLUDE_DIRS}")
list(TRANSFORM include_dirs PREPEND -I)
execute_process(
  COMMAND ${COMPILER} -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Wconversion -Wshadow
    ${include_dirs} -D${CASE} ${SOURCE}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)

# One list element per line: the source excerpts in diagnostics hold semicolons of their own.
string(REPLACE ";" "<semicolon>" text "${output}")
string(REGEX MATCHALL "[^\n]+" lines "${text}")
set(errors "")
set(candidates "")
foreach(line IN LISTS lines)
  if(line MATCHES "error:")
    list(APPEND errors "${line}")
  endif()
  if(line MATCHES "candidate")
    list(APPEND candidates "${line}")
  endif()
endforeach()

if("${EXPECT}" STREQUAL "")
  if(NOT result EQUAL 0 OR NOT "${output}" STREQUAL "")
    message(FATAL_ERROR "${CASE} should compile without a diagnostic (status ${result}):\n${output}")
  endif()
  return()
endif()
if(result EQUAL 0 OR errors STREQUAL "")
  message(FATAL_ERROR "${CASE} should be refused, but compiled (status ${result}):\n${output}")
endif()
list(GET errors 0 first)
string(FIND "${first}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR
    "${CASE}: the first error should say \"${EXPECT}\", but is\n${first}\nin:\n${output}")
endif()
foreach(error IN LISTS errors)
  if(NOT error MATCHES "static.assert[^\"]*\"?the lookup ")
    message(FATAL_ERROR "${CASE}: an error other than the lookup's own check:\n${error}\nin:\n${output}")
  endif()
endforeach()
if(NOT candidates STREQUAL "")
  message(FATAL_ERROR "${CASE}: the compiler offers candidates:\n${output}")
endif()
