# Plays one automation script headless in a fresh data folder.
# A script may start with "#! args: ..." to pass extra command-line arguments.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(STRINGS ${SCRIPT} first_line LIMIT_COUNT 1)
set(extra "")
if(first_line MATCHES "^#! args: (.*)$")
  separate_arguments(extra UNIX_COMMAND "${CMAKE_MATCH_1}")
endif()
execute_process(
  COMMAND ${BIN} --headless --script ${SCRIPT} --data-dir ${WORK}/data --events ${WORK}/events.jsonl ${extra}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scenario ${SCRIPT} failed (exit ${rc}); events in ${WORK}/events.jsonl")
endif()
