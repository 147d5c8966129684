# A self-contained program folder: the executable and its catalogue side by side, in a folder
# its user can write (by default ~/.local/lib/foliot), a launcher in ~/.local/bin, a desktop
# entry and an icon. An existing catalogue is never replaced.
set(FOLIOT_PROGRAM_DIR lib/foliot)
install(TARGETS foliot foliot-cli foliot-mkcatalogue RUNTIME DESTINATION ${FOLIOT_PROGRAM_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/docs/foliot-cli.1 DESTINATION share/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/cli/foliot-cli.bash-completion DESTINATION share/bash-completion/completions
        RENAME foliot-cli)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/foliot.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/foliot.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/scripts/uninstall.sh DESTINATION ${FOLIOT_PROGRAM_DIR}
        PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
        RENAME foliot-uninstall)
install(CODE "
  set(program_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${FOLIOT_PROGRAM_DIR}\")
  if(NOT EXISTS \"\${program_dir}/FOLIOT.mdb\")
    message(STATUS \"Preparing: \${program_dir}/FOLIOT.mdb\")
    execute_process(COMMAND \"\${program_dir}/foliot-mkcatalogue\" \"\${program_dir}/FOLIOT.mdb\" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR \"could not prepare the catalogue\")
    endif()
  else()
    message(STATUS \"Kept: \${program_dir}/FOLIOT.mdb\")
  endif()
  # The launchers are links: each program finds its folder, and so its catalogue, through its own.
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  foreach(program foliot foliot-cli)
    file(CREATE_LINK \"../${FOLIOT_PROGRAM_DIR}/\${program}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/\${program}\" SYMBOLIC)
    message(STATUS \"Linked: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/\${program}\")
  endforeach()
")
