# The code's layout: game code includes only the engine's door, the engine never the game.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME layout/includes COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/check_includes.py ${CMAKE_SOURCE_DIR})
set_tests_properties(layout/includes PROPERTIES LABELS layout)
