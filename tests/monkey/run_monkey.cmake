# Runs the monkey: cmake -DPROGRAM=<game> -DWORK=<folder> -DSECONDS=<game time> -DSEED=<seed>
#                        -DSCENES=<module;module;...> -P run_monkey.cmake
#
# The game plays "PROGRAM --monkey SECONDS --seed SEED --data-dir WORK/data --pictures-dir
# WORK/pictures" in WORK (emptied first). The test passes when the exit status is 0 (no error block;
# under the asan preset also no sanitizer finding, which would end the run) and the report's
# "scenes reached" line names every module of SCENES.
foreach(var PROGRAM WORK SECONDS SEED SCENES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_monkey.cmake: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${PROGRAM} --monkey ${SECONDS} --seed ${SEED} --data-dir ${WORK}/data
                        --pictures-dir ${WORK}/pictures
                WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
file(WRITE ${WORK}/stdout.txt "${out}")
file(WRITE ${WORK}/stderr.txt "${err}")
string(REGEX MATCHALL "monkey: [^\n]*" report "${out}")
string(REPLACE ";" "\n" report_text "${report}")
if(NOT "${status}" STREQUAL "0")
  message(FATAL_ERROR "exit status ${status}\n${report_text}\n--- stderr (last part)\n${err}")
endif()
string(REGEX MATCH "monkey: scenes reached:[^\n]*" reached "${out}")
foreach(scene IN LISTS SCENES)
  string(FIND "${reached}" " ${scene} at " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the monkey never reached ${scene}\n${report_text}")
  endif()
endforeach()
message(STATUS "${report_text}")
