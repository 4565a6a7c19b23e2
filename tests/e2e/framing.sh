#!/usr/bin/env bash
# Opens every shipped level fresh, in portrait (540x960) and landscape (960x540), and checks
# from the driver's node dump that every start word's box is wholly on the screen and clear
# of the top bar and of any panel on the screen:
#   framing.sh MINDWEAVE MINDWEAVE_LEVELS LEVELS_FOLDER [LEVEL...]
# The levels are those of every set folder under LEVELS_FOLDER that the catalogue opens (free
# and premium); naming levels (display or normalized name) checks only those.
# MW_E2E_OUT keeps the scripts, dumps and a screenshot of each opening there.
# The check itself is in level_checks.py beside this file.
exec python3 "$(dirname "$0")/level_checks.py" framing "$@"
