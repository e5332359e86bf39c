# The bot and recorded play: the game itself, headless, played through its own controls.
# Label "autoplay", so `ctest -L autoplay` runs them apart.
set(autoplay_env "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
add_test(NAME autoplay/record_replay
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/record_replay_test.sh $<TARGET_FILE:morphbot>
          ${CMAKE_CURRENT_BINARY_DIR}/autoplay/record_replay)
add_test(NAME autoplay/wins
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/wins_test.sh $<TARGET_FILE:morphbot> ${CMAKE_CURRENT_BINARY_DIR}/autoplay/wins)
set_tests_properties(autoplay/record_replay autoplay/wins PROPERTIES LABELS autoplay ENVIRONMENT "${autoplay_env}")
