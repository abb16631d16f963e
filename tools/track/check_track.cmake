# Runs track_tool on one description into a scratch folder and compares every file with the
# committed output.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${TOOL} ${WORK} ${DESCRIPTION} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "track_tool failed (${rc})")
endif()
file(GLOB_RECURSE made RELATIVE ${WORK} ${WORK}/*)
file(GLOB_RECURSE committed RELATIVE ${EXPECTED} ${EXPECTED}/*)
list(SORT made)
list(SORT committed)
if(NOT made STREQUAL committed)
  message(FATAL_ERROR "${EXPECTED} does not hold exactly the files track_tool makes; "
                      "run track_tool ${EXPECTED} ${DESCRIPTION}")
endif()
foreach(f ${made})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${f} ${EXPECTED}/${f}
                  RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${f} differs from what track_tool makes; run track_tool ${EXPECTED} ${DESCRIPTION}")
  endif()
endforeach()
