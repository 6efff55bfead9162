# Builds the Debian package from the build folder and checks what it holds and depends on.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CPACK} -G DEB -B ${OUT}
                WORKING_DIRECTORY ${BUILD_DIR} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed: ${result}\n${output}")
endif()
file(GLOB debs ${OUT}/tindra_*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one tindra_*.deb in ${OUT}, found: ${debs}")
endif()
execute_process(COMMAND dpkg-deb -c ${debs} OUTPUT_VARIABLE contents RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -c failed on ${debs}")
endif()
foreach(path
    ./usr/bin/Tindra ./usr/bin/tindra-sim ./usr/lib/tindra/libtindra_app.so
    ./usr/share/applications/org.tindra.Tindra.desktop
    ./usr/share/metainfo/org.tindra.Tindra.metainfo.xml
    ./usr/share/icons/hicolor/scalable/apps/org.tindra.Tindra.svg
    ./usr/share/icons/hicolor/48x48/apps/org.tindra.Tindra.png
    ./usr/share/icons/hicolor/256x256/apps/org.tindra.Tindra.png)
  string(FIND "${contents}" " ${path}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing from the package: ${path}\n${contents}")
  endif()
endforeach()
# Library dependencies come from the binaries; the window-system plug-in is named by hand.
execute_process(COMMAND dpkg-deb -f ${debs} Depends OUTPUT_VARIABLE depends OUTPUT_STRIP_TRAILING_WHITESPACE)
foreach(package libc6 libqt6widgets6 libqt6network6 qt6-qpa-plugins)
  if(NOT depends MATCHES "(^|, )${package}( |,|$)")
    message(FATAL_ERROR "Depends lacks ${package}: ${depends}")
  endif()
endforeach()
# The menu entry starts the program by the name installed in /usr/bin.
execute_process(COMMAND dpkg-deb --fsys-tarfile ${debs} COMMAND tar -xO ./usr/share/applications/org.tindra.Tindra.desktop
                OUTPUT_VARIABLE entry)
string(REGEX MATCH "\nExec=([^ \n]+)" exec_line "${entry}")
if(NOT CMAKE_MATCH_1 STREQUAL "Tindra" AND NOT CMAKE_MATCH_1 STREQUAL "/usr/bin/Tindra")
  message(FATAL_ERROR "the desktop entry starts \"${CMAKE_MATCH_1}\", which the package does not install")
endif()
message(STATUS "package ${debs}: Depends: ${depends}")
