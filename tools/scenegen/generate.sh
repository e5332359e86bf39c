#!/bin/sh
# Writes content/scenes/*.json and content/templates/*.json from the generator in this folder.
# Arguments go to generate.py (--check, --strict, --quiet).
exec python3 "$(dirname "$0")/generate.py" "$@"
