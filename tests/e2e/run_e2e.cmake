# Runs one driver script: cmake -DPROGRAM=<game> -DSCRIPT=<NAME.txt> -DWORK=<folder> [-DDEVICE=<class>]
#                              [-DORIENTATION=<portrait|landscape>] -P run_e2e.cmake
#
# The game runs as "PROGRAM --headless --script SCRIPT --data-dir WORK/data" in the folder WORK
# (emptied first), plus the arguments of a script line "# args: ..." (and "--device DEVICE",
# "--orientation ORIENTATION"), with XDG_CONFIG_HOME=WORK/config and XDG_CACHE_HOME=WORK/cache; the
# lines "# settings: TEXT" of the script, in order, are its settings file
# (WORK/config/tarvennet/settings.conf). The test passes when the exit status is the one of a line
# "# exit: N" (0 without one) and every non-empty line of NAME.expect, if there is one, is a whole line
# of the output, in the order given (other lines may come between); a line "!TEXT" of NAME.expect
# instead says that no line of the output is TEXT. A script line "# forbid: TEXT" says that no line of
# the output (stdout or stderr) holds TEXT anywhere. The path of WORK reads as <WORK> in the output.
foreach(var PROGRAM SCRIPT WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_e2e.cmake: ${var} is not set")
  endif()
endforeach()

file(READ ${SCRIPT} script_text)
set(extra_args "")
if(script_text MATCHES "(^|\n)# args:([^\n]*)")
  separate_arguments(extra_args UNIX_COMMAND "${CMAKE_MATCH_2}")
endif()
if(DEFINED DEVICE)
  list(APPEND extra_args --device ${DEVICE})
endif()
if(DEFINED ORIENTATION)
  list(APPEND extra_args --orientation ${ORIENTATION})
endif()
set(want_status 0)
if(script_text MATCHES "(^|\n)# exit: *([0-9]+)")
  set(want_status ${CMAKE_MATCH_2})
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
string(REGEX MATCHALL "(^|\n)# settings: [^\n]*" settings_lines "${script_text}")
if(settings_lines)
  set(settings "")
  foreach(line IN LISTS settings_lines)
    string(REGEX REPLACE "^\n?# settings: " "" line "${line}")
    string(APPEND settings "${line}\n")
  endforeach()
  file(WRITE ${WORK}/config/tarvennet/settings.conf "${settings}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_CONFIG_HOME=${WORK}/config XDG_CACHE_HOME=${WORK}/cache
                        ${PROGRAM} --headless --script ${SCRIPT} --data-dir ${WORK}/data ${extra_args}
                WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
file(WRITE ${WORK}/stdout.txt "${out}")
file(WRITE ${WORK}/stderr.txt "${err}")
# The run's own folder reads as <WORK> (state lines show paths in it).
string(REPLACE "${WORK}" "<WORK>" out "${out}")
if(NOT "${status}" STREQUAL "${want_status}")
  message(FATAL_ERROR "exit status ${status}, expected ${want_status}\n--- stdout\n${out}--- stderr\n${err}")
endif()

string(REGEX MATCHALL "(^|\n)# forbid: *[^\n]+" forbid_lines "${script_text}")
foreach(line IN LISTS forbid_lines)
  string(REGEX REPLACE "^\n?# forbid: *" "" text "${line}")
  foreach(stream out err)
    string(FIND "${${stream}}" "${text}" at)
    if(NOT at EQUAL -1)
      string(SUBSTRING "${${stream}}" ${at} 300 context)
      message(FATAL_ERROR "forbidden text found: ${text}\n--- there\n${context}\n--- stdout\n${out}--- stderr\n${err}")
    endif()
  endforeach()
endforeach()

string(REGEX REPLACE "\\.txt$" ".expect" expect_file ${SCRIPT})
if(NOT EXISTS ${expect_file})
  return()
endif()
# Lines are compared as text: no list operations, so any character may appear in them.
file(READ ${expect_file} expect_text)
set(haystack "\n${out}")
set(rest "${expect_text}\n")
while(NOT rest STREQUAL "")
  string(FIND "${rest}" "\n" eol)
  string(SUBSTRING "${rest}" 0 ${eol} line)
  math(EXPR next "${eol} + 1")
  string(SUBSTRING "${rest}" ${next} -1 rest)
  string(REGEX REPLACE "\r$" "" line "${line}")
  if(line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^!")
    string(SUBSTRING "${line}" 1 -1 absent)
    string(FIND "\n${out}" "\n${absent}\n" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "unexpected line found: ${absent}\n--- stdout\n${out}--- stderr\n${err}")
    endif()
    continue()
  endif()
  string(FIND "${haystack}" "\n${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected line not found (in order): ${line}\n--- stdout\n${out}--- stderr\n${err}")
  endif()
  string(LENGTH "\n${line}" skip)
  math(EXPR from "${at} + ${skip}")
  string(SUBSTRING "${haystack}" ${from} -1 haystack)
endwhile()
