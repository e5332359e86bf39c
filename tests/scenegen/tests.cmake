# The scene generator: its own unit tests, and the committed scenes must be what it generates.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME scenegen/unittest
  COMMAND ${Python3_EXECUTABLE} -m unittest discover -s ${CMAKE_SOURCE_DIR}/tools/scenegen -t ${CMAKE_SOURCE_DIR}/tools/scenegen)
add_test(NAME scenegen/up_to_date COMMAND ${CMAKE_SOURCE_DIR}/tools/scenegen/generate.sh --check)
set_tests_properties(scenegen/unittest scenegen/up_to_date PROPERTIES LABELS scenegen)
