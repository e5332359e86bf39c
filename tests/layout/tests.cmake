# The code's layout: game code includes only the engine's door, the engine never the game, and
# the engine's folders stand on three floors with includes pointing only down or along them.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME layout/includes COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/check_includes.py ${CMAKE_SOURCE_DIR})
# The check itself, on small trees that break each rule.
add_test(NAME layout/check_includes COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check_includes_test.py)
set_tests_properties(layout/includes layout/check_includes PROPERTIES LABELS layout)
