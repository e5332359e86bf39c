# Fuzz targets (tests/fuzz/targets/NAME.cpp, listed with their seeds in targets.txt).
# In the test builds each target replays its seeds and its regression corpus
# (tests/fuzz/regressions/NAME) once, under the sanitizers in the sanitizer build. With
# MORPHBOT_FUZZ (a clang build that ./fuzz sets up) each is a libFuzzer program, fuzz_NAME.
set(fuzz_dir ${CMAKE_CURRENT_LIST_DIR})
file(STRINGS ${fuzz_dir}/targets.txt fuzz_lines REGEX "^[a-z_]+ ")
foreach(line ${fuzz_lines})
  string(REGEX REPLACE " +" ";" fields "${line}")
  list(POP_FRONT fields target)
  set(seeds)
  foreach(seed ${fields})
    if(IS_ABSOLUTE ${seed})
      list(APPEND seeds ${seed})
    else()
      list(APPEND seeds ${CMAKE_SOURCE_DIR}/${seed})
    endif()
  endforeach()

  set(sources ${fuzz_dir}/targets/${target}.cpp)
  set(libraries mb_platform)
  if(target STREQUAL "scene_loader")
    set(libraries mb_game mb_platform)  # the game's components, as in its scenes
  elseif(target STREQUAL "console_line")
    list(APPEND sources ${CMAKE_SOURCE_DIR}/tests/console/fixture_components.cpp)
  endif()

  if(MORPHBOT_FUZZ)
    add_executable(fuzz_${target} ${sources})
    target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(fuzz_${target} ${sources} ${fuzz_dir}/targets/replay_main.cpp)
    add_test(NAME fuzz/${target} COMMAND fuzz_${target} ${fuzz_dir}/regressions/${target} ${seeds})
    set_tests_properties(fuzz/${target} PROPERTIES LABELS fuzz ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
  endif()
  target_link_libraries(fuzz_${target} PRIVATE ${libraries})
  target_compile_definitions(fuzz_${target} PRIVATE MB_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endforeach()
