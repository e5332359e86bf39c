# Window tests: real frames rendered, read back and checked, on the display window_display
# and window_env give (display.cmake).

file(GLOB window_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
if(window_test_sources)
  add_executable(window_tests ${window_test_sources})
  # The game's classes too: the screens test draws the game's own scenes.
  target_link_libraries(window_tests PRIVATE mb_game mb_platform GTest::gtest GTest::gtest_main)
  target_compile_definitions(window_tests PRIVATE MB_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
  add_test(NAME window_tests COMMAND ${window_display} $<TARGET_FILE:window_tests> --gtest_filter=-ShutdownTest.*)
  # One X server at a time: two `xvfb-run -a` started together can pick the same display.
  set_tests_properties(window_tests PROPERTIES LABELS window TIMEOUT 180 RESOURCE_LOCK xvfb ENVIRONMENT "${window_env}")
  # The ends of a windowed game, also in the sanitizer build (label shutdown, not window).
  add_test(NAME shutdown/window COMMAND ${window_display} $<TARGET_FILE:window_tests> --gtest_filter=ShutdownTest.*)
  set_tests_properties(shutdown/window PROPERTIES LABELS shutdown TIMEOUT 180 RESOURCE_LOCK xvfb
    ENVIRONMENT "${window_env}")
endif()

# Window scripts (*.wscript; *.script files run headless): the game itself, scripted, in a
# window, writing frames with `screenshot`. A screenshot that cannot be written fails the run.
file(GLOB window_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.wscript)
foreach(script ${window_scripts})
  get_filename_component(name ${script} NAME_WE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/window/${name})
  add_test(NAME window/${name}
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_CURRENT_BINARY_DIR} ${window_display} $<TARGET_FILE:morphbot>
            --script ${script} --data-dir ${dir})
  set_tests_properties(window/${name} PROPERTIES LABELS window TIMEOUT 180 ENVIRONMENT "${window_env}"
    RESOURCE_LOCK xvfb)
endforeach()
