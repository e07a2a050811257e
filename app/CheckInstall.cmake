# Installs the build into a scratch DESTDIR and checks what a desktop needs: the program
# in a directory of its own with a link in bin/, the .desktop file and metainfo (both
# validated), and the icon in the hicolor theme.
foreach(var BUILD_DIR STAGE DESKTOP_ID DESKTOP_FILE_VALIDATE APPSTREAMCLI)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()
set(prefix /usr/local)
file(REMOVE_RECURSE ${STAGE})
set(ENV{DESTDIR} ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
set(root ${STAGE}${prefix})
foreach(path lib/tolvesk/tolvesk
             share/applications/${DESKTOP_ID}.desktop share/metainfo/${DESKTOP_ID}.metainfo.xml
             share/icons/hicolor/16x16/apps/${DESKTOP_ID}.png
             share/icons/hicolor/48x48/apps/${DESKTOP_ID}.png
             share/icons/hicolor/256x256/apps/${DESKTOP_ID}.png
             share/icons/hicolor/scalable/apps/${DESKTOP_ID}.svg
             share/locale/en/LC_MESSAGES/tolvesk.mo share/locale/ja/LC_MESSAGES/tolvesk.mo)
  if(NOT EXISTS ${root}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
if(NOT IS_SYMLINK ${root}/bin/tolvesk)
  message(FATAL_ERROR "bin/tolvesk is not a link to the program")
endif()
file(READ_SYMLINK ${root}/bin/tolvesk target)
if(NOT target STREQUAL "../lib/tolvesk/tolvesk")
  message(FATAL_ERROR "bin/tolvesk points at ${target}, not relatively at lib/tolvesk/tolvesk")
endif()
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${root}/share/applications/${DESKTOP_ID}.desktop
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "desktop-file-validate failed")
endif()
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net
                        ${root}/share/metainfo/${DESKTOP_ID}.metainfo.xml RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate failed")
endif()
file(READ ${root}/share/metainfo/${DESKTOP_ID}.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<project_license>GPL-3.0-or-later</project_license>")
  message(FATAL_ERROR "the metainfo does not name the game's licence, GPL-3.0-or-later")
endif()
file(REMOVE_RECURSE ${STAGE})
