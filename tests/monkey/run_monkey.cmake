# Runs the monkey: cmake -DPROGRAM=<game> -DWORK=<folder> -DSECONDS=<game time> -DSEEDS=<seed;seed;...>
#                        -DSCENES=<module;module;...> -P run_monkey.cmake
#
# For each seed the game plays "PROGRAM --monkey SECONDS --seed SEED --data-dir WORK/SEED/data
# --pictures-dir WORK/SEED/pictures" in WORK/SEED (emptied first), its XDG settings and cache folders
# there too. Every run must end with exit
# status 0 (no error block; under the asan preset also no sanitizer finding, which would end the
# run), and the runs together must reach every module of SCENES: one random run may miss a scene as
# the scenes change what a tap leads to, several seldom miss the same one.
foreach(var PROGRAM WORK SECONDS SEEDS SCENES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_monkey.cmake: ${var} is not set")
  endif()
endforeach()

set(reached_all "")
set(reports "")
foreach(seed IN LISTS SEEDS)
  set(work ${WORK}/${seed})
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${work}/config XDG_CACHE_HOME=${work}/cache
                          ${PROGRAM} --monkey ${SECONDS} --seed ${seed} --data-dir ${work}/data
                          --pictures-dir ${work}/pictures
                  WORKING_DIRECTORY ${work} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  file(WRITE ${work}/stdout.txt "${out}")
  file(WRITE ${work}/stderr.txt "${err}")
  string(REGEX MATCHALL "monkey: [^\n]*" report "${out}")
  string(REPLACE ";" "\n" report_text "${report}")
  if(NOT "${status}" STREQUAL "0")
    message(FATAL_ERROR "seed ${seed}: exit status ${status}\n${report_text}\n--- stderr (last part)\n${err}")
  endif()
  string(REGEX MATCH "monkey: scenes reached:[^\n]*" reached "${out}")
  string(APPEND reached_all " ${reached}")
  string(APPEND reports "${report_text}\n")
endforeach()
foreach(scene IN LISTS SCENES)
  string(FIND "${reached_all}" " ${scene} at " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no run of the monkey reached ${scene}\n${reports}")
  endif()
endforeach()
message(STATUS "${reports}")
