# Runs one script through the headless runner in its own work folder and checks the exit status
# against the script's "# exit: N" line (0 when absent). Extra checks live in the script itself (expect).
# EMULATOR (empty in a native build) runs a cross-built runner.
file(READ ${SCRIPT} text)
set(expected 0)
if(text MATCHES "# exit: ([0-9]+)")
  set(expected ${CMAKE_MATCH_1})
endif()
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
execute_process(COMMAND ${EMULATOR} ${RUNNER} --headless --script ${SCRIPT} --store ${WORKDIR}/store.db
  WORKING_DIRECTORY ${WORKDIR} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(WRITE ${WORKDIR}/stdout.txt "${out}")
file(WRITE ${WORKDIR}/stderr.txt "${err}")
if(NOT status STREQUAL expected)
  message(FATAL_ERROR "exit status ${status}, expected ${expected}\n--- stdout\n${out}\n--- stderr\n${err}")
endif()
