# The ambient motion's playtest once more at 30 frames a second: per-second spins and the sky
# must come out the same, the per-frame spin the same per frame.
add_test(NAME script/control/ambient.script@30fps
  COMMAND morphbot --headless --script ${CMAKE_CURRENT_LIST_DIR}/ambient.script --dt 0.033333333
    --data-dir ${CMAKE_CURRENT_BINARY_DIR}/data/control/ambient30)
set_tests_properties(script/control/ambient.script@30fps PROPERTIES LABELS script
  ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
