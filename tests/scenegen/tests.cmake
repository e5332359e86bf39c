# The scene generator: its own unit tests, and the committed scenes must be what it generates.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME scenegen/unittest
  COMMAND ${Python3_EXECUTABLE} -m unittest discover -s ${CMAKE_SOURCE_DIR}/tools/scenegen -t ${CMAKE_SOURCE_DIR}/tools/scenegen)
add_test(NAME scenegen/up_to_date COMMAND ${CMAKE_SOURCE_DIR}/tools/scenegen/generate.sh --check)
set_tests_properties(scenegen/unittest scenegen/up_to_date PROPERTIES LABELS scenegen)
# The shipped navigation meshes: one per scene with agents, baked from its present geometry.
add_test(NAME scenegen/navmesh_up_to_date COMMAND navbake --check --content ${CMAKE_SOURCE_DIR}/content)
set_tests_properties(scenegen/navmesh_up_to_date PROPERTIES LABELS scenegen
  ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
