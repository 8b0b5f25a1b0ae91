# Installs the build into a temporary prefix and plays a driver script with the installed program,
# which must find its asset pack under the prefix's data folder:
#   cmake -DBUILD=<build dir> -DPREFIX=<folder> -DSCRIPT=<script> -P run_install.cmake
foreach(var BUILD PREFIX SCRIPT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_install.cmake: ${var} is not set")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(file bin/tarvennet share/applications/tarvennet.desktop share/metainfo/tarvennet.metainfo.xml
             share/man/man6/tarvennet.6 share/icons/hicolor/256x256/apps/tarvennet.png
             share/tarvennet/res/assets/iPhone/home/bgi5.png share/tarvennet/res/assets/assets/iPhone/home/bgi5.png)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
execute_process(COMMAND ${PREFIX}/bin/tarvennet --headless --script ${SCRIPT} --data-dir ${PREFIX}/data
                WORKING_DIRECTORY ${PREFIX} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed game ended with ${status}\n--- stdout\n${out}--- stderr\n${err}")
endif()
if(out MATCHES "cannot find|cannot load")
  message(FATAL_ERROR "the installed game missed a file\n${out}")
endif()
file(REMOVE_RECURSE ${PREFIX})
