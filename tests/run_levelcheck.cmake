# Runs levelcheck on one document and checks its exit status and, when EXPECT is given, that every listed text
# (a ";"-separated list, e.g. "[gem_num];[chain]") appears in its output.
execute_process(COMMAND ${EMULATOR} ${TOOL} --manifest ${MANIFEST} ${DOCUMENT}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL EXPECT_STATUS)
  message(FATAL_ERROR "levelcheck exit status ${status}, expected ${EXPECT_STATUS}\n--- stdout\n${out}\n--- stderr\n${err}")
endif()
foreach(text IN LISTS EXPECT)
  string(FIND "${out}" "${text}" where)
  if(where EQUAL -1)
    message(FATAL_ERROR "levelcheck output lacks \"${text}\"\n--- stdout\n${out}")
  endif()
endforeach()
