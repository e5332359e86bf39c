#!/bin/sh
# Runs a command on a display of its own: a fresh Xvfb, 1280x720.
#   xvfb.sh COMMAND [ARGS...]
# `xvfb-run -a` alone starts looking for a free display at :99, so two test runs started
# together from different build folders can pick the same one and end up on each other's
# server (SDL then falls back to drawing offscreen). Starting the search at a number of this
# process's own keeps them apart. (-n must come before -a, which reads it.)
exec xvfb-run -n $((100 + $$ % 4000)) -a -s "-screen 0 1280x720x24" "$@"
