# The console's playtests: scripts with known outcomes (passing, failing, erroring), each run
# through the real command line against the fixture content in tests/console/content, its
# standard output and exit status compared with tests/console/scripts/NAME.expected.
# The fixture program is app/main.cpp plus the test components, without the game's own code.
add_executable(console_fixture ${CMAKE_SOURCE_DIR}/app/main.cpp ${CMAKE_CURRENT_LIST_DIR}/fixture_components.cpp)
target_link_libraries(console_fixture PRIVATE mb_platform mb_autoplay)

file(GLOB console_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/scripts/*.play)
foreach(script ${console_scripts})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME console/${name}
    COMMAND ${CMAKE_COMMAND}
      -DPROGRAM=$<TARGET_FILE:console_fixture>
      -DSCRIPT=${name}.play
      -DCONTENT=${CMAKE_CURRENT_LIST_DIR}/content
      -DDATA=${CMAKE_CURRENT_BINARY_DIR}/data/console/${name}
      -P ${CMAKE_CURRENT_LIST_DIR}/run_script.cmake
    WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/scripts)
  set_tests_properties(console/${name} PROPERTIES LABELS console ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
endforeach()

# Lines that are wrong: each case of errors.cases must stop its run with exactly its error.
add_test(NAME console/errors
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/run_errors.sh $<TARGET_FILE:console_fixture>
    ${CMAKE_CURRENT_LIST_DIR}/scripts/errors.cases ${CMAKE_CURRENT_LIST_DIR}/content
    ${CMAKE_CURRENT_BINARY_DIR}/data/console/errors)
set_tests_properties(console/errors PROPERTIES LABELS console ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
