# Fails when the program PROGRAM holds a symbol of the self-checks (a module's `tests` namespace,
# the check layer or the test support): a pipeline that links the bake must not carry them.
#
#   cmake -DNM=<nm> -DPROGRAM=<program> -P no_checks.cmake
execute_process(COMMAND "${NM}" -C "${PROGRAM}" OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR symbols STREQUAL "")
  message(FATAL_ERROR "${NM} could not read the symbols of ${PROGRAM}")
endif()
string(REGEX MATCHALL "[^\n]*quillmarsh_event_bake::([a-z_]+::)?(tests|check|test_support)::[^\n]*"
  hits "${symbols}")
list(LENGTH hits count)
if(count GREATER 0)
  list(SUBLIST hits 0 5 first)
  list(JOIN first "\n  " first)
  message(FATAL_ERROR "${PROGRAM} holds ${count} symbols of the self-checks, such as:\n  ${first}")
endif()
