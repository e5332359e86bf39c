# The program's command line: --version, --help, the numbers its options take.
add_test(NAME app/command_line
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/command_line.sh $<TARGET_FILE:morphbot>
    ${CMAKE_CURRENT_LIST_DIR}/command_line.cases ${CMAKE_CURRENT_BINARY_DIR}/data/app/command_line
    ${PROJECT_VERSION}
  WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
set_tests_properties(app/command_line PROPERTIES LABELS app ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")

# Start-up in a display: our own messages on standard error, not the libraries'. It and the
# other tests here that open a window need an X server (tests/window/display.cmake).
if(XVFB_RUN)
  add_test(NAME app/quiet_start
    COMMAND ${window_display} bash ${CMAKE_CURRENT_LIST_DIR}/quiet_start.sh
      $<TARGET_FILE:morphbot> ${CMAKE_CURRENT_BINARY_DIR}/data/app/quiet_start)
  set_tests_properties(app/quiet_start PROPERTIES LABELS "app;window" TIMEOUT 120 RESOURCE_LOCK xvfb)
endif()

# Crash reports. Sanitizer builds leave crashes to the sanitizers' own reports.
if(NOT MORPHBOT_SANITIZE)
  add_test(NAME app/crash_report
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/crash_report.sh $<TARGET_FILE:morphbot>
      ${CMAKE_CURRENT_BINARY_DIR}/data/app/crash_report ${PROJECT_VERSION})
  set_tests_properties(app/crash_report PROPERTIES LABELS app ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
endif()

# The window as the player left it (user-settings.json), fullscreen keys, fitting the screen.
if(XVFB_RUN)
  add_test(NAME app/window_settings
    COMMAND ${window_display} bash ${CMAKE_CURRENT_LIST_DIR}/window_settings.sh
      $<TARGET_FILE:morphbot> ${CMAKE_CURRENT_BINARY_DIR}/data/app/window_settings)
  set_tests_properties(app/window_settings PROPERTIES LABELS "app;window" TIMEOUT 300 RESOURCE_LOCK xvfb
    ENVIRONMENT "${window_env}")
endif()

# A game that cannot start (a broken main menu or level, a display that does not answer)
# says why and exits with status 2.
add_test(NAME app/startup
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/startup.sh $<TARGET_FILE:morphbot> ${CMAKE_SOURCE_DIR}/content
    ${CMAKE_CURRENT_BINARY_DIR}/data/app/startup)
set_tests_properties(app/startup PROPERTIES LABELS app ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")

# The game ends in order (after its frames, on SIGTERM and SIGINT, when it cannot start in a
# window). Label shutdown, not window: the sanitizer build runs it too, for its leak report.
if(XVFB_RUN)
  add_test(NAME app/shutdown
    COMMAND ${window_display} bash ${CMAKE_CURRENT_LIST_DIR}/shutdown.sh
      $<TARGET_FILE:morphbot> ${CMAKE_SOURCE_DIR}/content ${CMAKE_CURRENT_BINARY_DIR}/data/app/shutdown)
  set_tests_properties(app/shutdown PROPERTIES LABELS "app;shutdown" TIMEOUT 300 RESOURCE_LOCK xvfb
    ENVIRONMENT "${window_env}")
endif()

# An exception out of the game's loop: named in the log, a crash report, an orderly end, 70.
if(MORPHBOT_SANITIZE)
  set(exception_exit_sanitized 1)
else()
  set(exception_exit_sanitized 0)
endif()
add_test(NAME app/exception_exit
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/exception_exit.sh $<TARGET_FILE:console_fixture>
    ${CMAKE_SOURCE_DIR}/tests/console/content ${CMAKE_CURRENT_BINARY_DIR}/data/app/exception_exit
    ${exception_exit_sanitized})
set_tests_properties(app/exception_exit PROPERTIES LABELS app ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")

# The data folder when none is given: where earlier games kept the player's progress.
add_test(NAME app/data_folder
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/data_folder.sh $<TARGET_FILE:morphbot> ${CMAKE_CURRENT_BINARY_DIR}/data/app/data_folder)
set_tests_properties(app/data_folder PROPERTIES LABELS app ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
