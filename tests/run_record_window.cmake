# Records a short windowed game under a virtual display and replays the recording headless: the recording
# holds the store's values (never its file), the start and the ticks; the replay ends at the same tick with the
# same stored gold. A recording aimed at the store file itself is refused and leaves the store alone.
# XVFB (xvfb-run), GEMWALL (the program), WORKDIR.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
set(store ${WORKDIR}/store.db)
set(recording ${WORKDIR}/game.txt)
file(WRITE ${WORKDIR}/fill.txt "kv int user_gold 321\nkv text note two words\nscene engine-demo\n")
execute_process(COMMAND ${GEMWALL} --headless --quiet --script ${WORKDIR}/fill.txt --store ${store}
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "filling the store failed (${status}): ${err}")
endif()

execute_process(COMMAND ${XVFB} -a -s "-screen 0 1024x768x24" env SDL_AUDIODRIVER=dummy
                        ${GEMWALL} --scene fight 3 --frames 120 --store ${store} --record ${recording}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the window run failed (${status}):\n${out}\n${err}")
endif()
file(READ ${recording} script)
foreach(wanted "\nseed [0-9]+\n" "\nclock [0-9]+\n" "\nzone -?[0-9]+\n" "\nkv int user_gold 321\n"
               "\nkv text note two words\n" "\nscene fight 3\n" "\ndump\n$")
  if(NOT script MATCHES "${wanted}")
    message(FATAL_ERROR "the recording lacks '${wanted}':\n${script}")
  endif()
endforeach()
if(script MATCHES "\nstore " OR script MATCHES "store\\.db")
  message(FATAL_ERROR "the recording names the store file:\n${script}")
endif()
set(ticks 0)
string(REGEX MATCHALL "\nframes [0-9]+" runs "${script}")
foreach(run ${runs})
  string(REGEX REPLACE "\nframes " "" n "${run}")
  math(EXPR ticks "${ticks} + ${n}")
endforeach()
if(ticks LESS 120 OR ticks GREATER 124)
  message(FATAL_ERROR "the recording runs ${ticks} ticks, not 120 to 124:\n${script}")
endif()

execute_process(COMMAND ${GEMWALL} --headless --quiet --script ${recording}
  RESULT_VARIABLE status OUTPUT_VARIABLE dump ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the replay failed (${status}): ${err}")
endif()
string(JSON frame GET "${dump}" frame)
string(JSON scene GET "${dump}" scene)
string(JSON gold GET "${dump}" user gold)
if(NOT frame EQUAL ticks OR NOT scene STREQUAL "fight" OR NOT gold EQUAL 321)
  message(FATAL_ERROR "the replay ended at frame ${frame} in '${scene}' with ${gold} gold, not at ${ticks} in "
                      "'fight' with 321:\n${dump}")
endif()

file(SIZE ${store} before)
execute_process(COMMAND ${XVFB} -a -s "-screen 0 1024x768x24" env SDL_AUDIODRIVER=dummy
                        ${GEMWALL} --scene board 5 --frames 10 --store ${store} --record ${store}
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
file(SIZE ${store} after)
if(NOT status EQUAL 2 OR NOT err MATCHES "would overwrite the store" OR NOT before EQUAL after)
  message(FATAL_ERROR "a recording over the store: status ${status}, size ${before} -> ${after}: ${err}")
endif()
