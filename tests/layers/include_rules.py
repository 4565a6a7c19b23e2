#!/usr/bin/env python3
"""Reads the includes of every source and fails on one the layers forbid.

  include_rules.py ROOT            check the tree at ROOT; prints the edge counts
  include_rules.py --self-test     checks that every kind of forbidden include is caught

The layers, lowest first (README, "Code map"): platform/, framework/, the game folders in
GAME_ORDER, then app/. A folder includes only its own layer and those below; platform/ and
framework/ include nothing above them; no game folder includes app/; SDL's headers are
included only in platform/sdl/. tests/, bench/, fuzz/, tools/ and web/ stand above everything.
"""
import os
import re
import sys
import tempfile

# The game folders, lowest first.
GAME_ORDER = ["time", "economy", "services", "core", "meta"]
LAYERS = ["platform", "framework"] + GAME_ORDER + ["app"]
OUTSIDE = {"tests", "bench", "fuzz", "tools", "web"}  # may include any layer
SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc", ".inc")

# Includes that run against the order on purpose (or until they are untangled), each with its
# reason: (including file, included header, reason). An entry that no longer matches an include
# fails the check too, so the table cannot outlive what it excuses.
CATALOGUE = ("the level catalogue's data is read below core/: level unlock prices, solved-level counts, "
             "the unlock count-downs restored and reminded; it has no layer of its own yet")
DEVELOPER = "the developer panel solves the level being played and wipes its progress: it reaches into the board"
COUNTDOWNS = ("the time manager restores and reminds every saved count-down, so it reads what each counts for; "
              "economy/ builds its count-downs on time/")
ALLOWED = [
    ("economy/item_manager.cpp", "core/level.h", CATALOGUE),
    ("economy/item_manager.cpp", "core/level_loader.h", CATALOGUE),
    ("economy/player_stats.cpp", "core/level_loader.h", CATALOGUE),
    ("economy/player_stats.h", "core/level.h", CATALOGUE),
    ("time/notification.cpp", "core/level_loader.h", CATALOGUE),
    ("time/time_manager.cpp", "core/level.h", CATALOGUE),
    ("time/time_manager.cpp", "core/level_loader.h", CATALOGUE),
    ("services/developer_settings.cpp", "core/game_manager.h", DEVELOPER),
    ("services/developer_settings.cpp", "core/ui_manager.h", DEVELOPER),
    ("services/developer_settings.cpp", "core/word_object.h", DEVELOPER),
    ("services/developer_settings.cpp", "core/level_loader.h", DEVELOPER),
    ("time/time_manager.cpp", "economy/item_manager.h", COUNTDOWNS + " (the lives reminder)"),
    ("time/time_manager.cpp", "economy/prefs.h", COUNTDOWNS + " (the stored day)"),
    ("time/time_manager.cpp", "economy/save_problems.h", COUNTDOWNS + " (a failed save of the count-downs)"),
    ("time/time_manager.cpp", "economy/value_pack_data.h", COUNTDOWNS + " (the offers' count-downs)"),
    ("time/time_manager.cpp", "meta/quiz_manager.h", COUNTDOWNS + " (the daily quiz's reminder)"),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(rel):
    return rel.split("/", 1)[0]


def is_sdl(header):
    return header.startswith("SDL2/") or header.startswith("SDL_") or header == "SDL.h"


def sources(root):
    for top in sorted(LAYERS + sorted(OUTSIDE)):
        base = os.path.join(root, top)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames[:] = sorted(d for d in dirnames if d not in ("build", "corpus", "node_modules"))
            for name in sorted(filenames):
                if name.endswith(SOURCE_EXT):
                    path = os.path.join(dirpath, name)
                    yield os.path.relpath(path, root).replace(os.sep, "/"), path


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1) == "<", m.group(2)


def check(root, allowed=ALLOWED):
    """Returns (problems, game_edges, upward_edges, stale_exceptions)."""
    excused = {(f, h): reason for f, h, reason in allowed}
    used = set()
    problems = []
    game_edges = upward = 0
    rank = {name: i for i, name in enumerate(LAYERS)}
    for rel, path in sources(root):
        src = folder_of(rel)
        for number, angled, header in includes(path):
            where = "%s:%d: includes %s" % (rel, number, header)
            if is_sdl(header):
                if not rel.startswith("platform/sdl/") and src not in OUTSIDE:
                    if (rel, header) in excused:
                        used.add((rel, header))
                    else:
                        problems.append(where + ": SDL is seen only in platform/sdl/")
                continue
            if angled:
                continue
            dst = folder_of(header)
            if dst not in rank or src not in rank:
                continue  # a system header, or a source outside the layers
            if src in GAME_ORDER and dst in GAME_ORDER and src != dst:
                game_edges += 1
                if rank[dst] > rank[src]:
                    upward += 1
            if rank[dst] <= rank[src]:
                continue
            if (rel, header) in excused:
                used.add((rel, header))
                continue
            if src in ("platform", "framework"):
                why = "%s/ includes nothing above it" % src
            elif dst == "app":
                why = "no game folder includes app/"
            else:
                why = "%s/ is below %s/ (order: %s)" % (src, dst, " < ".join(GAME_ORDER))
            problems.append(where + ": " + why)
    stale = [k for k in excused if k not in used]
    return problems, game_edges, upward, stale


def run(root):
    problems, edges, upward, stale = check(root)
    print("%d include edges between the game folders, %d against the order %s (%d excused)" %
          (edges, upward, " < ".join(GAME_ORDER), len(ALLOWED)))
    for p in problems:
        print("FORBIDDEN " + p)
    for f, h in stale:
        print("STALE exception: %s no longer includes %s" % (f, h))
    return 1 if problems or stale else 0


def self_test():
    """Every kind of forbidden include is caught, an allowed one passes, a stale one fails."""
    cases = [
        ("platform/a.h", '#include "framework/b.h"', True),
        ("framework/a.h", '#include "core/b.h"', True),
        ("core/a.cpp", '#include "app/b.h"', True),
        ("time/a.cpp", '#include "meta/b.h"', True),
        ("core/a.cpp", "#include <SDL2/SDL.h>", True),
        ("app/a.cpp", '#include "SDL_ttf.h"', True),
        ("meta/a.cpp", '#include "time/b.h"', False),
        ("platform/sdl/a.cpp", "#include <SDL2/SDL.h>", False),
        ("app/a.cpp", '#include "meta/b.h"', False),
        ("tests/core/a.cpp", '#include "app/b.h"', False),
        ("framework/a.cpp", "#include <vector>", False),
    ]
    failures = 0
    for rel, line, forbidden in cases:
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w") as f:
                f.write(line + "\n")
            problems, _, _, _ = check(root, allowed=[])
            if bool(problems) != forbidden:
                failures += 1
                print("self-test: %s with %s: %s" % (rel, line, problems or "not caught"))
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "time"))
        with open(os.path.join(root, "time", "a.cpp"), "w") as f:
            f.write('#include "meta/b.h"\n#include "core/c.h"\n')
        problems, edges, upward, stale = check(root, allowed=[("time/a.cpp", "meta/b.h", "why"),
                                                              ("time/a.cpp", "meta/gone.h", "why")])
        if len(problems) != 1 or "core/c.h" not in problems[0] or stale != [("time/a.cpp", "meta/gone.h")] or \
                (edges, upward) != (2, 2):
            failures += 1
            print("self-test: exceptions: problems %s, stale %s, edges %d/%d" % (problems, stale, edges, upward))
    print("self-test: %s" % ("passed" if not failures else "%d failed" % failures))
    return 1 if failures else 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(self_test())
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(run(sys.argv[1]))
