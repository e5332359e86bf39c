# Tests of the game in a window need a display: Xvfb when it is installed, SDL's offscreen
# driver otherwise. window_display goes before the command, window_env is its environment (no
# sound device either way). Tests that need a real X server (the window's place on the screen,
# a display that does not answer) run only `if(XVFB_RUN)`.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  set(window_display sh ${CMAKE_CURRENT_LIST_DIR}/xvfb.sh)
  set(window_env "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
else()
  set(window_display)
  set(window_env "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
endif()
