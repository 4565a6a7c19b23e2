#!/usr/bin/env python3
"""Opens every scene, panel and dialog of the game at every phone and tablet size below, in
both orientations, and checks from the driver's node dump what a player's thumb meets:

- no card, pressable control or label that shows leaves the canvas, and no control or label
  reaches into its safe-area insets (a notch, a home bar; a card's face may run under them),
- no two pressable controls that a touch reaches overlap,
- on a 390 px wide phone every pressable control is at least 44 CSS px each way.

  layout.py MINDWEAVE [OUT] [--only SCENE[,SCENE]] [--sizes WxH[,WxH]] [--shots]

OUT keeps the scripts, dumps (and with --shots a screenshot of each) per scene and size.
Exit 1 lists every fault found, one line each: size, scene, node path, what is wrong.
"""
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

# (width, height, safe-area insets in px: top, right, bottom, left) as the phones report them.
SIZES = [
    (360, 640, (0, 0, 0, 0)),
    (390, 844, (47, 0, 34, 0)),
    (412, 915, (24, 0, 0, 0)),
    (1080, 2400, (80, 0, 0, 0)),
    (768, 1024, (20, 0, 20, 0)),
    (820, 1180, (24, 0, 20, 0)),
    (844, 390, (0, 47, 21, 47)),
    (2400, 1080, (0, 80, 0, 80)),
]
THUMB_WIDTH = 390  # the phone on which targets are measured
THUMB_CSS_PX = 44

NOW = ["--now", "2025-03-01 09:00:00"]
# A player who has finished the tutorial and met its reward.
RETURNING = [
    'write-file /progress/welcome_progress.txt "1#0#0#500\\n"',
    'write-file /prefs.csv "qt_levelProg,int,1\\nstarter_reward_gained,string,1.3.2025\\n"',
    'write-file /items.txt "300\\n10\\n2\\n2\\n2\\n2\\n0\\n2\\n"',
    "restart",
    "wait 2",
]
QUIZ_DAY = ["tap-node QuizButton", "wait 1"]
for answer in ["Apple", "Cat", "Moon", "Pizza", "Snowman"]:
    QUIZ_DAY += [f"enter-quiz {answer}", "wait 2.5", "tap-node QuizContinue", "wait 1.5"]
# The gift box after play time in the menu (its advert shown once one is ready).
GIFT = ['write-file /progress/welcome_progress.txt "1#0#0#500\\n"',
        'write-file /prefs.csv "starter_reward_gained,string,1.3.2025\\n"',
        'write-file /items.txt "0\\n10\\n0\\n0\\n0\\n0\\n0\\n0\\n"',
        "adverts none", "wait 400", "adverts ready", "wait 60"]
WELCOME = [("3", "Rainbow"), ("4", "Sky"), ("5", "Beach"), ("6", "Summer"), ("7", "Cloud"), ("8", "Storm"),
           ("9", "Umbrella"), ("10", "Sand"), ("11", "Sandcastle")]

# Scene name -> (extra options, script lines that open it). Each ends where the dump is taken.
SCENES = {
    "menu": ([], RETURNING),
    "tutorial welcome": ([], ["wait 2", "expect-node \"DialogButton: OK!\""]),
    "tutorial word": ([], ["wait 2", 'tap-node "DialogButton: OK!"', "wait 1", 'tap-node "word: [3]"', "wait 1"]),
    "level list free": ([], RETURNING + ["tap-node PlayButton", "wait 1"]),
    "level list premium": ([], RETURNING + ["tap-node PlayButton", "wait 1", 'tap-node "Tab: Premium"', "wait 1"]),
    "level details": ([], RETURNING + ["tap-node PlayButton", "wait 1", 'tap-node "Level: Ocean Breeze"', "wait 1"]),
    "level details locked": ([], RETURNING + ["tap-node PlayButton", "wait 1", 'tap-node "Tab: Premium"', "wait 1",
                                              'tap-node "Level: Greatest Show"', "wait 1"]),
    "level": (["--level", "Ocean Breeze"], RETURNING[:3] + ["wait 2"]),
    "level word": (["--level", "Ocean Breeze"], RETURNING[:3] + ["wait 2", 'tap-node "word: [3]"', "wait 1"]),
    "level cleared": ([], ["wait 2", 'tap-node "DialogButton: OK!"', "wait 1"]
                      + [c for i, a in WELCOME for c in (f"enter-word {i} {a}", "wait 1.5")]
                      + ["expect-node LevelClearedPanel", "wait 6", "expect-node ContinueButton"]),
    "shop": ([], RETURNING + ["tap-node ShopButton", "wait 1"]),
    "shop lives": ([], RETURNING + ["tap-node ShopButton", "wait 1", "drag 540 1500 540 300 0.4",
                                    "drag 540 1500 540 300 0.4", "wait 1"]),
    # From the level's gem counter, which opens the shop at its gem packs.
    "store sheet": (["--level", "Ocean Breeze"], RETURNING[:3] + ["wait 2", "tap-node GemsCounter", "wait 1",
                                                               'tap-node "GemPack: 0"', "wait 1", "expect-node StoreSheet"]),
    "offer": ([], RETURNING + ["activate-offer large_pack", "wait 1.5"]),
    "out of lives": (["--level", "Ocean Breeze"], ['write-file /items.txt "0\\n1\\n0\\n"', "wait 1",
                                                   "enter-word 3 Wand", "wait 2",
                                                   'expect-node "ValuePack: starter_value_pack"']),
    "quiz": ([], RETURNING + QUIZ_DAY[:2]),
    "wheel": ([], RETURNING + QUIZ_DAY),
    "advert": ([], RETURNING + QUIZ_DAY + ["tap-node Spin2xButton", "wait 1", "expect-node AdvertPanel"]),
    "gift box": (["--remote-settings", "{E2E}/remote/gift_advert_always.json"],
                 GIFT + ["expect-node GiftBox"]),
    "free spin": (["--remote-settings", "{E2E}/remote/gift_advert_always.json"],
                  GIFT + ["tap-node GiftBox", "wait 1", 'tap-node "DialogButton: Continue "',
                               "wait 5.5", "expect-node FreeSpinner", "wait 1"]),
    "quiz end": ([], RETURNING + QUIZ_DAY + ["tap-node SpinButton", "wait 9", "expect-node QuizReward",
                                            "tap-node ShareButton", "expect-node ShareNote"]),
    "statistics": ([], RETURNING + ["tap-node StatisticsButton", "wait 1", "expect-node StatisticsClose"]),
    "statistics from the quiz": ([], RETURNING + QUIZ_DAY + ["tap-node SpinButton", "wait 9",
                                                          "tap-node QuizReward/StatisticsButton", "wait 1",
                                                          "expect-node StatisticsClose"]),
    "settings": ([], RETURNING + ["tap-node SettingsButton", "wait 1"]),
    "settings developer": (["--developer"], RETURNING + ["tap-node SettingsButton", "wait 1"]),
    "how to play": ([], RETURNING + ["tap-node HowToPlayButton", "wait 1"]),
    "rating prompt": ([], [
        'write-file /progress/welcome_progress.txt "1#0#0#500\\n"',
        'write-file /progress/ocean_breeze_progress.txt "1#0#0#500\\n"',
        'write-file /progress/kitchen_table_progress.txt "1#0#0#500\\n"',
        'write-file /progress/garden_party_progress.txt "1#0#0#500\\n"',
        'write-file /prefs.csv "qt_levelProg,int,3\\nstarter_reward_gained,string,1.3.2025\\n"',
        "restart", "wait 2", 'expect-text Dialog "Do you like the game?"']),
    "developer tools": (["--developer"], [
        'write-file /progress/welcome_progress.txt "1#0#0#500\\n"',
        'write-file /prefs.csv "qt_levelProg,int,1\\nstarter_reward_gained,string,1.3.2025\\ndebug_mode,int,1\\n"',
        "restart", "wait 2", "tap-node FPSCounter", "wait 1", "expect-node DeveloperSettings"]),
}


def walk(node, path=()):
    yield node, path
    for c in node.get("children", []):
        yield from walk(c, path + (node,))


def inside(r, area, slack=1.0):
    return (r[0] >= area[0] - slack and r[1] >= area[1] - slack and r[0] + r[2] <= area[0] + area[2] + slack
            and r[1] + r[3] <= area[1] + area[3] + slack)


def overlap(a, b, slack=1.0):
    return (min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0]) > slack
            and min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1]) > slack)


def faults_of(dump, width):
    """Every fault of one dump, as (node path, what is wrong)."""
    cw, ch = dump["canvas"]
    top, right, bottom, left = dump["safeInsets"]
    canvas = (0, 0, cw, ch)
    safe = (left, top, cw - left - right, ch - top - bottom)
    units_per_css_px = 1 / dump["pixelsPerUnit"]
    faults = []
    pressable = []
    for root in dump["roots"]:
        for n, above in walk(root):
            if not n.get("visible") or not n["active"]:
                continue
            # The board is panned and zoomed by the player; a scrolled list's rows pass under its edges.
            if any(a.get("world") or a.get("scroll") for a in above) or n.get("world"):
                continue
            r = n["rect"]
            if r[2] <= 0.5 or r[3] <= 0.5 or not overlap(r, canvas, 0):
                continue  # nothing to see, or slid wholly away (a closed panel)
            is_control = "interactable" in n
            # A full-screen catcher of taps around a panel is drawn to the edges on purpose.
            catcher = is_control and r[2] >= cw - 1 and r[3] >= ch - 1
            shown = is_control or (n.get("text") or "").strip() or n["name"].endswith("Card")
            # A keyboard's row break is a tile that draws nothing.
            if not shown or catcher or n["name"] == "SPLIT":
                continue
            if not inside(r, canvas):
                faults.append((n["path"], f"off the canvas {fmt(r)} of {cw:.0f}x{ch:.0f}"))
            # A card's face may run under a notch or a home bar (a sheet rising from the bottom edge);
            # what it says and what is pressed on it may not.
            elif not inside(r, safe) and (is_control or not n["name"].endswith("Card")):
                faults.append((n["path"], f"in the safe-area insets {fmt(r)}"))
            if is_control and n["interactable"] and n.get("exposed"):
                pressable.append(n)
    for i, a in enumerate(pressable):
        for b in pressable[i + 1:]:
            nested = b["path"].startswith(a["path"] + "/") or a["path"].startswith(b["path"] + "/")
            if not nested and overlap(a["rect"], b["rect"]):
                faults.append((a["path"], f"overlaps {b['path']} {fmt(a['rect'])} {fmt(b['rect'])}"))
    if width == THUMB_WIDTH:
        least = THUMB_CSS_PX * units_per_css_px
        for n in pressable:
            w, h = n["rect"][2], n["rect"][3]
            if min(w, h) < least - 0.5:
                faults.append((n["path"], f"{w / units_per_css_px:.0f}x{h / units_per_css_px:.0f} CSS px, "
                                          f"under {THUMB_CSS_PX} for a thumb"))
    return faults


def fmt(r):
    return "[" + ", ".join(f"{v:.0f}" for v in r) + "]"


def run(bin_path, out_dir, scene, size, shots):
    w, h, insets = size
    opts, lines = SCENES[scene]
    tag = f"{scene.replace(' ', '_')}_{w}x{h}"
    folder = os.path.join(out_dir, tag)
    shutil.rmtree(folder, ignore_errors=True)  # a fresh data folder for every run
    os.makedirs(folder)
    dump = os.path.join(folder, "dump.json")
    body = list(lines) + [f"dump {dump}"] + ([f"screenshot {os.path.join(folder, 'shot.png')}"] if shots else [])
    script = os.path.join(folder, "open.mws")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(body) + "\n")
    e2e = os.path.dirname(os.path.abspath(__file__))
    args = [bin_path, "--headless", "--data-dir", os.path.join(folder, "data"), "--script", script,
            "--size", f"{w}x{h}", "--safe-area", ",".join(map(str, insets))] + NOW
    args += [a.replace("{E2E}", e2e) for a in opts]
    p = subprocess.run(args, capture_output=True, text=True, timeout=300)
    if p.returncode != 0:
        last = [l for l in p.stderr.splitlines() if l.startswith("mindweave:")]
        return tag, [("(script)", (last[-1] if last else f"exit {p.returncode}"))]
    with open(dump, encoding="utf-8") as f:
        return tag, faults_of(json.load(f), w)


def main(argv):
    args = [a for a in argv[1:]]
    shots = "--shots" in args
    only, sizes = None, SIZES
    if "--only" in args:
        only = args[args.index("--only") + 1].split(",")
        del args[args.index("--only"):args.index("--only") + 2]
    if "--sizes" in args:
        want = args[args.index("--sizes") + 1].split(",")
        sizes = [s for s in SIZES if f"{s[0]}x{s[1]}" in want]
        del args[args.index("--sizes"):args.index("--sizes") + 2]
    args = [a for a in args if a != "--shots"]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    bin_path = args[0]
    out_dir = args[1] if len(args) > 1 else tempfile.mkdtemp(prefix="mw_layout_")
    scenes = [s for s in SCENES if not only or s in only]
    if not scenes or not sizes:
        print("layout.py: nothing to check", file=sys.stderr)
        return 2
    jobs = [(s, z) for s in scenes for z in sizes]
    total = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() and min(6, os.cpu_count())) as pool:
        for tag, faults in pool.map(lambda j: run(bin_path, out_dir, j[0], j[1], shots), jobs):
            for path, what in faults:
                print(f"{tag}: {path}: {what}")
            total += len(faults)
    print(f"layout: {len(jobs)} screens ({len(scenes)} scenes x {len(sizes)} sizes), {total} faults")
    if len(args) > 1:
        pass  # the caller's folder keeps what was drawn
    elif total:
        print(f"layout: the screens' folders are in {out_dir}")
    else:
        shutil.rmtree(out_dir, ignore_errors=True)  # every run would leave 80 MB behind
    return 1 if total else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
