#!/usr/bin/env bash
# Plays every level of a level set to its end through the headless driver:
#   all_levels.sh MINDWEAVE MINDWEAVE_LEVELS SET_FOLDER [LEVEL...]
# Each level gets a fresh data folder and a generated script that enters every answer in the
# order a player can reach them (breadth first from the start words) and expects the
# completion panel. Naming levels (display or normalized name, or the file name in the set
# folder such as ocean_breeze.json) plays only those; CMake runs one level per test this way.
# The game reads the assets folder that holds SET_FOLDER. Its catalogue has only the free and
# premium sets; the levels of any other set (the hidden one) are played as extra free levels
# through a copy of the assets folder made of links.
# MW_E2E_OUT keeps the scripts and data folders there; MW_E2E_SHOTS=1 adds a screenshot of
# each completion panel (cleared.png in the level's folder).
# The check itself is in level_checks.py beside this file.
exec python3 "$(dirname "$0")/level_checks.py" all-levels "$@"
