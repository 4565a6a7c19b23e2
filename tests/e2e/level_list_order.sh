#!/usr/bin/env bash
# The level list reads in the order the level sets list their levels (easy to hard), for a
# new player and after levels are cleared, opened and started: every card keeps its place.
#   level_list_order.sh MINDWEAVE LEVELS_FOLDER
# The list sorts cleared levels by their letters, then started ones, new ones and locked ones
# by price; the level check keeps the sets in that order, and this plays the real menu to see it.
# The check itself is in level_checks.py beside this file.
exec python3 "$(dirname "$0")/level_checks.py" list-order "$@"
