# Installs the build into a staging prefix and checks that every piece is there.
file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${STAGE}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(path
    bin/Tindra bin/tindra-sim
    share/applications/org.tindra.Tindra.desktop
    share/metainfo/org.tindra.Tindra.metainfo.xml
    share/icons/hicolor/scalable/apps/org.tindra.Tindra.svg
    share/icons/hicolor/48x48/apps/org.tindra.Tindra.png
    share/icons/hicolor/256x256/apps/org.tindra.Tindra.png)
  if(NOT EXISTS ${STAGE}/${path})
    message(FATAL_ERROR "missing after install: ${path}")
  endif()
endforeach()
file(GLOB app_library ${STAGE}/lib*/tindra/libtindra_app.so*)
if(NOT app_library)
  message(FATAL_ERROR "missing after install: libtindra_app")
endif()
# The installed program must find its library without help from the build tree.
execute_process(COMMAND ldd ${STAGE}/bin/Tindra OUTPUT_VARIABLE linked)
string(REGEX MATCH "libtindra_app[^\n]*" line "${linked}")
if(NOT line MATCHES "${STAGE}")
  message(FATAL_ERROR "installed Tindra does not load the installed library: ${line}")
endif()
message(STATUS "install layout complete")
