# Window tests: real frames rendered, read back and checked. They need a display, so they
# run under Xvfb when it is installed and with SDL's offscreen driver otherwise.
file(GLOB window_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
if(window_test_sources)
  add_executable(window_tests ${window_test_sources})
  target_link_libraries(window_tests PRIVATE mb_platform GTest::gtest GTest::gtest_main)
  find_program(XVFB_RUN xvfb-run)
  if(XVFB_RUN)
    add_test(NAME window_tests
      COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24" $<TARGET_FILE:window_tests>)
    set_tests_properties(window_tests PROPERTIES
      ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
  else()
    add_test(NAME window_tests COMMAND window_tests)
    set_tests_properties(window_tests PROPERTIES
      ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
  endif()
  set_tests_properties(window_tests PROPERTIES LABELS window TIMEOUT 120)
endif()
