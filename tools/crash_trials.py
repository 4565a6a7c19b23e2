#!/usr/bin/env python3
"""Crash trials: play scripted sessions through the headless driver, kill the game (SIGKILL) at a
random instant, start it again on the same data folder and check that what it left agrees.

    tools/crash_trials.py --mindweave build/debug/mindweave --trials N [--jobs J] [--seed S] [--scenarios K]

Each trial takes a shipped level, a fresh data folder and an inventory with fewer lives than the
maximum (so the life count-down runs), plays every answer in an order a player can reach them and
waits for the completion panel; the game is killed somewhere in that run. The same level is then
opened again for a few seconds and the folder is checked:

- every file reads: "items.txt" (eight integers, then at most the reward record), "prefs.csv"
  (key,type,value lines of the four types), "timestamps.txt" (id:NULL or id:count lines), every
  progress file (a header of four numbers, then id#state#current lines that fit their answers);
  and no "*.tmp" is left;
- no answer the driver had reported done before the kill is lost (the driver reports a line done
  once its command completed and every save it made is on the disk: the game writes on an I/O
  thread, so an answer is durable a few milliseconds after its frame, not within it);
- keys, gems and boosters are exactly what the solved key words, phantom words and the
  completion imply, the solved-word count is the number of solved words, the lives are what the
  session started with and their count-down is stored.

Besides the level sessions (scenario "level"), two menu sessions aim at the daily rewards:

- "quiz": a new player solves the day's five quiz puzzles and spins the prize wheel. After the
  kill the solved count and the day's ticks must agree (a tick is never lost), a puzzle the
  driver reported solved is counted, and the wheel's prize is in items.txt exactly when the day
  is marked done; started again, a wheel still due is spun and must pay once.
- "gift": the gift box comes after play time and its free spin is taken. After the kill a spin
  is either paid or still owed (never both, never neither once the gift was tapped); started
  again, an owed spin opens by itself and pays once.

- "streak": a returning player with a run of two days behind them plays the day's quiz and is
  killed around the day's finish (the fifth puzzle): started again, the folder holds the finish
  with the run stepped to three or neither, never one without the other; a finish the driver had
  reported done is kept; and once the rest of the day is played the run is three, counted once.

A trial's kill falls anywhere in the session or, for half the menu trials, in the stretch where
the reward is paid (the sessions run far faster than real time, so that stretch is short).

Exit status 0 when every trial passes. A failing trial keeps its folder, script and logs under
the output folder and prints how to replay it (--seed and --only).
"""
import argparse
import collections
import json
import multiprocessing
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from driver_script import quote, solve_order

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
START_LIVES = 6
MAX_LIVES = 10
PHANTOM_GEMS = 3
AFTER_SOLVE = 1.5
WORD_STATES = range(0, 6)
# Characters a player enters (the letter class); anything else stands in `current` as in the answer.
LETTER = re.compile(r"[A-Za-z0-9\u00C0-\u00FF+&'/,.!?-]")


def load_levels(levels_tool):
    levels = []
    for set_name in ("free", "premium"):
        out = subprocess.run([levels_tool, "dump", os.path.join(ROOT, "assets", "levels", set_name)],
                             capture_output=True, text=True, check=True).stdout
        levels += [json.loads(l) for l in out.splitlines() if l.strip()]
    return levels


def session_script(level, order):
    words = {w["id"]: w for w in level["words"]}
    lines = ["# crash trial session: " + level["name"], "wait 1"]
    entries = {}
    for wid in order:
        lines.append("enter-word %d %s" % (wid, quote(words[wid]["answer"])))
        entries[len(lines)] = wid
        lines.append("wait %g" % AFTER_SOLVE)
    lines += ["expect-node LevelClearedPanel", "wait 8"]
    return "\n".join(lines) + "\n", entries


def items_parse(text):
    """[gems, lives, keys, r1, r1kw, r50, r50kw, re] and the ledger line; raises on damage."""
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if len(lines) < 8 or len(lines) > 9:
        raise ValueError("items.txt has %d lines" % len(lines))
    counts = [int(l) for l in lines[:8]]
    ledger = None
    if len(lines) == 9:
        m = re.fullmatch(r"rewards:([^:\s]+):([0-9,-]*):([01])", lines[8])
        if not m:
            raise ValueError("items.txt reward record %r" % lines[8])
        ledger = m.groups()
    return counts, ledger


def prefs_parse(text):
    values = {}
    for n, line in enumerate(text.split("\n"), 1):
        if line == "":
            continue
        key, typ, value = line.split(",", 2)
        if typ == "int":
            values[key] = int(value)
        elif typ == "float":
            values[key] = float(value)
        elif typ == "bool":
            if value not in ("True", "False"):
                raise ValueError("prefs.csv line %d: bool %r" % (n, value))
            values[key] = value == "True"
        elif typ == "string":
            values[key] = value
        else:
            raise ValueError("prefs.csv line %d: type %r" % (n, typ))
    return values


def timestamps_parse(text):
    events = {}
    for line in text.split("\n"):
        if line == "":
            continue
        ident, date = line.split(":", 1)
        if date != "NULL":
            int(date)
        events[ident] = date
    return events


def progress_parse(text, level):
    words = {w["id"]: w for w in level["words"]}
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if not lines:
        return None, {}
    header = lines[0].split("#")
    if len(header) < 4:
        raise ValueError("progress header %r" % lines[0])
    [float(h) for h in header[:4]]
    states = {}
    for line in lines[1:]:
        wid, state, current = line.split("#", 2)
        wid, state = int(wid), int(state)
        if state not in WORD_STATES:
            raise ValueError("progress state %d" % state)
        answer = words[wid]["answer"]
        if len(current) != len(answer):
            raise ValueError("progress of word %d: %r does not fit %r" % (wid, current, answer))
        for a, c in zip(answer, current):
            if LETTER.fullmatch(a):
                if c != "_" and c.upper() != a.upper():
                    raise ValueError("progress of word %d: %r does not fit %r" % (wid, current, answer))
            elif c != a:
                raise ValueError("progress of word %d: %r does not fit %r" % (wid, current, answer))
        states[wid] = (state, current)
    return float(header[0]), states


def bonus_of(level):
    # gems#revealOne#revealOneKW#reveal50#keys#removeExtra
    text = level.get("bonusRewards") or ""
    parts = text.split("#")
    if len(parts) < 6:
        return [0] * 6
    return [int(p) for p in parts[:6]]


def check_folder(data, level, reported):
    """Problems found in the data folder, by kind."""
    problems = collections.defaultdict(list)
    for dirpath, _, files in os.walk(data):
        for f in files:
            if f.endswith(".tmp"):
                problems["unreadable"].append("left over: " + os.path.relpath(os.path.join(dirpath, f), data))

    def read(name):
        path = os.path.join(data, name)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read().decode("utf-8")

    try:
        items = read("items.txt")
        counts, ledger = items_parse(items) if items is not None else ([0, 10, 0, 0, 0, 0, 0, 0], None)
    except Exception as e:  # noqa: BLE001 - any failure to read is the finding
        problems["unreadable"].append("items.txt: %s" % e)
        counts, ledger = None, None
    try:
        prefs = prefs_parse(read("prefs.csv") or "")
    except Exception as e:  # noqa: BLE001
        problems["unreadable"].append("prefs.csv: %s" % e)
        prefs = None
    try:
        stamps = timestamps_parse(read("timestamps.txt") or "")
    except Exception as e:  # noqa: BLE001
        problems["unreadable"].append("timestamps.txt: %s" % e)
        stamps = None
    states = {}
    path = "progress/%s_progress.txt" % level["normalizedName"]
    try:
        text = read(path)
        if text is not None:
            _, states = progress_parse(text, level)
    except Exception as e:  # noqa: BLE001
        problems["unreadable"].append("%s: %s" % (path, e))
        states = None
    if problems["unreadable"]:
        return problems

    words = {w["id"]: w for w in level["words"]}
    solved = {wid for wid, (state, _) in states.items() if state == 2 and words[wid]["type"] != "StartWord"}
    for wid in reported:
        if wid not in solved:
            problems["lost answers"].append("word %d %r was reported solved" % (wid, words[wid]["answer"]))

    to_solve = [w["id"] for w in level["words"] if w["type"] != "StartWord"]
    complete = all(wid in solved for wid in to_solve)
    keys = sum(level["keyWordValue"] for wid in solved if words[wid]["type"] == "KeyWord")
    gems = sum(PHANTOM_GEMS for wid in solved if words[wid]["type"] == "PhantomWord")
    bonus = bonus_of(level)
    want = [gems, START_LIVES, keys, 0, 0, 0, 0, 0]
    if complete:
        want[0] += bonus[0]
        want[2] += level["compKeys"]
        want[3] += bonus[1]
        want[4] += bonus[2]
        want[5] += bonus[3]
        want[7] += bonus[5]
    names = ["gems", "lives", "keys", "revealOne", "revealOneKW", "reveal50", "reveal50KW", "removeExtra"]
    for name, have, expect in zip(names, counts, want):
        if have != expect:
            kind = "lost rewards" if have < expect else "doubled rewards"
            problems[kind].append("%s %d, the progress implies %d" % (name, have, expect))
    count = prefs.get("solved_words", 0)
    if count != len(solved):
        kind = "lost rewards" if count < len(solved) else "doubled rewards"
        problems[kind].append("solved_words %d, the progress holds %d" % (count, len(solved)))
    if counts[1] < MAX_LIVES and not re.fullmatch(r"-?\d+", stamps.get("life_regain", "")):
        problems["lost rewards"].append("lives %d below the maximum without a running life count-down" % counts[1])
    return problems


# --- the menu scenarios: the daily quiz with its wheel, and the gift box's free spin

MENU_NOW = "2025-03-01 09:00:00"
QUIZ_ANSWERS = ["Apple", "Cat", "Moon", "Pizza", "Snowman"]  # the onboarding list, by solved count
START_ITEMS = "0\n10\n0\n0\n0\n0\n0\n0\n"


def seed_menu_folder(data, scenario):
    """A player who finished the tutorial and took the starter reward today."""
    os.makedirs(os.path.join(data, "progress"), exist_ok=True)
    with open(os.path.join(data, "progress", "welcome_progress.txt"), "w", encoding="utf-8") as f:
        f.write("1#0#0#500\n")
    with open(os.path.join(data, "items.txt"), "w", encoding="utf-8") as f:
        f.write(START_ITEMS)
    with open(os.path.join(data, "prefs.csv"), "w", encoding="utf-8") as f:
        f.write("starter_reward_gained,string,1.3.2025\n")


def menu_args(tdir, scenario):
    args = ["--now", MENU_NOW]
    if scenario == "gift":
        # Every free spin without an advert first, and an advert always ready (the gift needs one).
        path = os.path.join(tdir, "gift.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump({"gift_ad_fillrate": 0}, f)
        args += ["--remote-settings", path, "--adverts", "ready"]
    else:
        args += ["--adverts", "none"]
    return args


def menu_script(scenario):
    """The session, the lines whose report matters by what they mean, and the line the reward
    stretch starts at."""
    lines = ["# crash trial session: " + scenario, "wait 2"]
    marks = {}
    if scenario == "quiz":
        lines += ["tap-node QuizButton", "wait 1"]
        for n, answer in enumerate(QUIZ_ANSWERS, 1):
            lines.append("enter-quiz " + answer)
            marks[len(lines)] = ("solved", n)
            lines += ["wait 2.5", "tap-node QuizContinue", "wait 1.5"]
        lines.append("tap-node SpinButton")
        marks[len(lines)] = ("spin", 0)
        lines += ["wait 9", "expect-node QuizReward", "wait 2"]
    else:
        lines += ["wait 335", "expect-node GiftBox", "tap-node GiftBox"]
        marks[len(lines)] = ("tapped", 0)
        lines += ["wait 1", "tap-node SpinButton"]
        marks[len(lines)] = ("spin", 0)
        lines += ["wait 9", "expect-no-node FreeSpinner", "wait 2"]
    key = min(l for l, (what, _) in marks.items() if what in ("spin", "tapped"))
    return "\n".join(lines) + "\n", marks, key


def read_menu_folder(data, problems):
    def read(name):
        path = os.path.join(data, name)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read().decode("utf-8")
    for dirpath, _, files in os.walk(data):
        for f in files:
            if f.endswith(".tmp"):
                problems["unreadable"].append("left over: " + os.path.relpath(os.path.join(dirpath, f), data))
    try:
        text = read("items.txt")
        counts, _ = items_parse(text if text is not None else START_ITEMS)
    except Exception as e:  # noqa: BLE001
        problems["unreadable"].append("items.txt: %s" % e)
        counts = None
    try:
        prefs = prefs_parse(read("prefs.csv") or "")
    except Exception as e:  # noqa: BLE001
        problems["unreadable"].append("prefs.csv: %s" % e)
        prefs = None
    return counts, prefs


def start_counts():
    return [int(l) for l in START_ITEMS.split()]


def check_menu(data, scenario, reported):
    """Problems in the folder a killed menu session left, and the script of the start after it
    (what the folder says must follow), with a check of the folder after that start."""
    problems = collections.defaultdict(list)
    counts, prefs = read_menu_folder(data, problems)
    if problems["unreadable"]:
        return problems, None, None
    paid = counts != start_counts()
    if scenario == "quiz":
        solved = prefs.get("solved_quiz_words", 0)
        progress = prefs.get("quiz_progress", 0)
        for what, n in reported:
            if what == "solved" and solved < n:
                problems["lost answers"].append("quiz puzzle %d was reported solved, %d counted" % (n, solved))
        ticks = min(progress, 5)
        if solved > ticks:
            problems["lost rewards"].append("%d quiz puzzles solved, %d ticks kept" % (solved, ticks))
        elif solved < ticks:
            problems["doubled rewards"].append("%d quiz ticks for %d puzzles solved" % (ticks, solved))
        if paid and progress <= 5:
            problems["doubled rewards"].append("the wheel's prize is paid and the wheel is still due")
        if not paid and progress == 6:
            problems["lost rewards"].append("the day's wheel is marked done with no prize paid")
        if progress == 5 and not paid:
            again = ["tap-node QuizButton", "wait 1", "tap-node SpinButton", "wait 9", "expect-node QuizReward"]
            want = "paid"
        elif progress == 6:
            again = ["tap-node QuizButton", "wait 1", "expect-node QuizReward", "expect-no-node SpinButton"]
            want = "same"
        else:
            again = ["tap-node QuizButton", "wait 1", "expect-node \"QuizAssociation: 0\""]
            want = "same"
    else:
        owed = prefs.get("gift_spin_owed", False)
        tapped = any(what == "tapped" for what, _ in reported)
        if paid and owed:
            problems["doubled rewards"].append("the free spin is paid and still owed")
        if tapped and not paid and not owed:
            problems["lost rewards"].append("the gift was taken and its free spin is neither paid nor owed")
        if owed:
            again = ["expect-node FreeSpinner", "tap-node SpinButton", "wait 9", "expect-no-node FreeSpinner"]
            want = "paid"
        else:
            again = ["wait 1", "expect-no-node FreeSpinner"]
            want = "same"
    script = "# the game started again on the same folder\nwait 2\n" + "\n".join(again) + "\n"
    return problems, script, (counts, want)


def check_menu_again(data, scenario, before, problems):
    counts_before, want = before
    counts, prefs = read_menu_folder(data, problems)
    if counts is None or prefs is None:
        return
    if want == "paid":
        if counts == counts_before:
            problems["lost rewards"].append("the reward still due after the start paid nothing")
        if scenario == "quiz" and prefs.get("quiz_progress", 0) != 6:
            problems["lost rewards"].append("the wheel paid but the day is not marked done")
        if scenario == "gift" and prefs.get("gift_spin_owed", False):
            problems["doubled rewards"].append("the free spin paid and is still owed")
    elif counts != counts_before:
        problems["doubled rewards"].append("the start paid a reward again: %s -> %s" % (counts_before, counts))


def play_until(cmd, env, kill_at):
    """Runs the session and kills it (SIGKILL) at kill_at seconds unless it ended first: whether it
    was killed, and the script lines the driver reported done with their saves on the disk."""
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    try:
        proc.wait(timeout=kill_at)
        killed = False
    except subprocess.TimeoutExpired:
        os.kill(proc.pid, signal.SIGKILL)
        proc.wait()
        killed = True
    out = proc.stdout.read().decode("utf-8", "replace")
    return killed, [int(m) for m in re.findall(r"done line (\d+)", out)]


def run_menu_trial(index, seed, scenario, mindweave, out_root, timing):
    duration, key_at = timing
    rng = random.Random(seed * 100003 + index)
    tdir = tempfile.mkdtemp(prefix="trial%05d_%s_" % (index, scenario), dir=out_root)
    data = os.path.join(tdir, "data")
    seed_menu_folder(data, scenario)
    script, marks, _ = menu_script(scenario)
    spath = os.path.join(tdir, "session.mws")
    with open(spath, "w", encoding="utf-8") as f:
        f.write(script)
    env = dict(os.environ, MW_DRIVER_TRACE="1", MW_ASSETS=os.path.join(ROOT, "assets"))
    cmd = [mindweave, "--headless", "--data-dir", data] + menu_args(tdir, scenario)
    # Half the kills land where the reward is paid: from the line that starts it to the end.
    kill_at = rng.uniform(0.0, duration) if rng.random() < 0.5 else rng.uniform(key_at, duration)
    t0 = time.monotonic()
    killed, done = play_until(cmd + ["--script", spath], env, kill_at)
    reported = [marks[line] for line in done if line in marks]
    # A start of a moment first finishes what the killed game had committed (and clears the
    # rest): the folder is read as the game itself reads it.
    rpath = os.path.join(tdir, "recover.mws")
    with open(rpath, "w", encoding="utf-8") as f:
        f.write("wait 0.1\n")
    recover = subprocess.run(cmd + ["--script", rpath], capture_output=True, text=True, errors="replace", env=env,
                             timeout=120)
    problems, again_script, before = check_menu(data, scenario, reported)
    if recover.returncode != 0:
        problems["unreadable"].append("the game did not start again: " +
                                      (recover.stderr.strip().splitlines() or ["?"])[-1])
    again = None
    if again_script is not None:
        vpath = os.path.join(tdir, "again.mws")
        with open(vpath, "w", encoding="utf-8") as f:
            f.write(again_script)
        again = subprocess.run(cmd + ["--script", vpath], capture_output=True, text=True, errors="replace",
                               env=env, timeout=120)
        if again.returncode != 0:
            kind = "doubled rewards" if "expect-no-node" in again.stderr else "lost rewards"
            if "SpinButton" in again.stderr and before[1] == "same":
                kind = "doubled rewards"
            problems[kind].append("the start after the kill: " + (again.stderr.strip().splitlines() or ["?"])[-1])
        else:
            check_menu_again(data, scenario, before, problems)
    ok = not any(problems.values())
    if ok:
        shutil.rmtree(tdir, ignore_errors=True)
    elif again is not None:
        with open(os.path.join(tdir, "again.log"), "w", encoding="utf-8") as f:
            f.write(again.stdout + again.stderr)
    return {"index": index, "level": scenario, "killed": killed, "kill_at": kill_at,
            "reported": len(reported), "elapsed": time.monotonic() - t0, "problems": dict(problems), "dir": tdir}


def measure_menu(scenario, mindweave, out_root):
    """Seconds a whole menu session takes, and when the line that starts its reward is done."""
    tdir = tempfile.mkdtemp(prefix="measure_%s_" % scenario, dir=out_root)
    data = os.path.join(tdir, "data")
    seed_menu_folder(data, scenario)
    script, _, key = menu_script(scenario)
    spath = os.path.join(tdir, "session.mws")
    with open(spath, "w", encoding="utf-8") as f:
        f.write(script)
    env = dict(os.environ, MW_DRIVER_TRACE="1", MW_ASSETS=os.path.join(ROOT, "assets"))
    t0 = time.monotonic()
    proc = subprocess.Popen([mindweave, "--headless", "--data-dir", data] + menu_args(tdir, scenario) +
                            ["--script", spath], stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    key_at = None
    for raw in proc.stdout:
        if raw.decode("utf-8", "replace").strip() == "mindweave: done line %d" % key and key_at is None:
            key_at = time.monotonic() - t0
    err = proc.stderr.read().decode("utf-8", "replace")
    proc.wait()
    spent = time.monotonic() - t0
    if proc.returncode != 0:
        raise SystemExit("crash_trials: a whole %s session fails: %s" % (scenario, err.strip()[-400:]))
    shutil.rmtree(tdir, ignore_errors=True)
    return spent, key_at if key_at is not None else 0.0


# --- quiz trials: the day's finish and the streak's step
QUIZ_NOW = "2025-03-01 09:00:00"
QUIZ_TODAY = 739311  # 2025-03-01 in the game's day numbers (days from 0001-01-01, the first is 1)
QUIZ_PUZZLES = 5


def quiz_seed_files(data):
    """A returning player: the tutorial done, three reveal boosters and a run of two days up to yesterday."""
    os.makedirs(os.path.join(data, "progress"), exist_ok=True)
    with open(os.path.join(data, "progress", "welcome_progress.txt"), "w", encoding="utf-8") as f:
        f.write("1#0#0#500\n")
    with open(os.path.join(data, "items.txt"), "w", encoding="utf-8") as f:
        f.write("0\n10\n0\n3\n0\n0\n0\n0\n")
    with open(os.path.join(data, "prefs.csv"), "w", encoding="utf-8") as f:
        f.write("starter_reward_gained,string,1.3.2025\nstreak_current,int,2\nstreak_longest,int,2\n"
                "streak_day,int,%d\n" % (QUIZ_TODAY - 1))


def quiz_session_script(puzzles, open_quiz=True, spin=True):
    """The script and the line of the last puzzle's solve (its finish lands during the wait after it)."""
    lines = ["# crash trial session: the daily quiz", "wait 2"]
    if open_quiz:
        lines += ["tap-node QuizButton", "wait 1"]
    finish = None
    for i in range(puzzles):
        if i == 1:
            # One letter revealed; the panel is closed and opened again before the answer, since the
            # keys as a reveal leaves them can miss a tap.
            lines += ["tap-node QuizReveal", "wait 2", "tap-node QuizExit", "wait 1", "tap-node QuizButton", "wait 1"]
        lines.append("solve-quiz")
        lines.append("wait 2.5")
        finish = len(lines)
        lines += ["tap-node QuizContinue", "wait 1.5"]
    if spin:
        lines += ["tap-node SpinButton", "wait 9"]
    return "\n".join(lines) + "\n", finish


def quiz_check(data, reported_finish, played_on):
    problems = collections.defaultdict(list)
    try:
        with open(os.path.join(data, "prefs.csv"), encoding="utf-8") as f:
            prefs = prefs_parse(f.read())
    except (OSError, ValueError) as e:
        problems["unreadable"].append("prefs.csv: %s" % e)
        return problems
    progress = prefs.get("quiz_progress", 0)
    finished = progress >= QUIZ_PUZZLES
    streak = (prefs.get("streak_current"), prefs.get("streak_longest"), prefs.get("streak_day"))
    want = (3, 3, QUIZ_TODAY) if finished else (2, 2, QUIZ_TODAY - 1)
    if streak != want:
        problems["streak"].append("quiz_progress %d with the run %s, not %s" % (progress, streak, want))
    if prefs.get("quiz_days_finished", 0) != (1 if finished else 0):
        problems["streak"].append("quiz_days_finished %s with quiz_progress %d" % (prefs.get("quiz_days_finished"),
                                                                                   progress))
    if reported_finish and not finished:
        problems["lost answers"].append("the day's finish was reported saved, quiz_progress is %d" % progress)
    if played_on and not finished:
        problems["streak"].append("the rest of the day was played and quiz_progress is %d" % progress)
    return problems


def run_quiz_trial(args):
    index, seed, _, mindweave, out_root, (_, window) = args
    rng = random.Random(seed * 100019 + index)
    tdir = tempfile.mkdtemp(prefix="quiz%05d_" % index, dir=out_root)
    data = os.path.join(tdir, "data")
    quiz_seed_files(data)
    script, finish = quiz_session_script(QUIZ_PUZZLES)
    spath = os.path.join(tdir, "session.mws")
    with open(spath, "w", encoding="utf-8") as f:
        f.write(script)
    env = dict(os.environ, MW_DRIVER_TRACE="1", MW_ASSETS=os.path.join(ROOT, "assets"))
    cmd = [mindweave, "--headless", "--data-dir", data, "--now", QUIZ_NOW, "--adverts", "none"]
    # The kill is aimed from the driver's own report of the line before the last puzzle: a
    # moment after it, up to a little past the time its answer took in a whole run.
    delay = rng.uniform(0.0, window)
    t0 = time.monotonic()
    proc = subprocess.Popen(cmd + ["--script", spath], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    trigger = ("mindweave: done line %d" % (finish - 2)).encode()
    seen = []
    killed = False
    kill_at = 0.0
    for raw in proc.stdout:
        seen.append(raw)
        if raw.strip() == trigger:
            time.sleep(delay)
            if proc.poll() is None:
                os.kill(proc.pid, signal.SIGKILL)
                killed = True
            kill_at = time.monotonic() - t0
            break
    proc.wait()
    out = b"".join(seen + [proc.stdout.read()]).decode("utf-8", "replace")
    reported = finish in [int(m) for m in re.findall(r"done line (\d+)", out)]
    # Started again: first as it was left, then with the rest of the day played.
    problems = collections.defaultdict(list)
    again = subprocess.run(cmd + ["--frames", "180"], capture_output=True, text=True, errors="replace", env=env,
                           timeout=120)
    if again.returncode != 0:
        problems["unreadable"].append("the game did not start again: " + (again.stderr.strip().splitlines() or ["?"])[-1])
    for kind, items in quiz_check(data, reported, False).items():
        problems[kind] += items
    try:
        with open(os.path.join(data, "prefs.csv"), encoding="utf-8") as f:
            progress = prefs_parse(f.read()).get("quiz_progress", 0)
    except (OSError, ValueError):
        progress = QUIZ_PUZZLES
    if progress < QUIZ_PUZZLES:
        rest, _ = quiz_session_script(QUIZ_PUZZLES - progress, spin=False)
        # Kept for a replay if the trial fails: the folder as the kill left it.
        shutil.copytree(data, os.path.join(tdir, "data_after_kill"))
        rpath = os.path.join(tdir, "rest.mws")
        with open(rpath, "w", encoding="utf-8") as f:
            f.write(rest)
        played = subprocess.run(cmd + ["--script", rpath], capture_output=True, text=True, errors="replace", env=env,
                                timeout=300)
        if played.returncode != 0:
            problems["unreadable"].append("the rest of the day did not play: " +
                                          (played.stderr.strip().splitlines() or ["?"])[-1])
        for kind, items in quiz_check(data, True, True).items():
            problems[kind] += items
    ok = not any(problems.values())
    if ok:
        shutil.rmtree(tdir, ignore_errors=True)
    return {"index": index, "level": "streak", "killed": killed, "kill_at": kill_at, "reported": int(reported),
            "elapsed": time.monotonic() - t0, "problems": dict(problems), "dir": tdir}


def measure_quiz_window(mindweave, out_root):
    """Seconds a whole run takes, and how long after the line before the last puzzle the day's
    finish is on the disk (with a margin), in a run nobody kills."""
    tdir = tempfile.mkdtemp(prefix="measure_quiz_", dir=out_root)
    data = os.path.join(tdir, "data")
    quiz_seed_files(data)
    script, finish = quiz_session_script(QUIZ_PUZZLES)
    spath = os.path.join(tdir, "session.mws")
    with open(spath, "w", encoding="utf-8") as f:
        f.write(script)
    env = dict(os.environ, MW_DRIVER_TRACE="1", MW_ASSETS=os.path.join(ROOT, "assets"))
    t0 = time.monotonic()
    proc = subprocess.Popen([mindweave, "--headless", "--data-dir", data, "--now", QUIZ_NOW, "--adverts", "none",
                             "--script", spath], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    seen = {}
    for raw in proc.stdout:
        m = re.search(rb"done line (\d+)", raw)
        if m:
            seen[int(m.group(1))] = time.monotonic() - t0
    if proc.wait() != 0 or any(line not in seen for line in (finish - 2, finish - 1, finish)):
        raise SystemExit("crash_trials: a whole quiz session fails (folder %s)" % tdir)
    shutil.rmtree(tdir, ignore_errors=True)
    # The whole run, and the seconds from the line before the last puzzle to the end of its
    # answer (whose save holds the finish) with half as much again.
    return time.monotonic() - t0, 1.5 * (seen[finish - 1] - seen[finish - 2])


def run_any(args):
    if args[2] == "streak":
        return run_quiz_trial(args)
    if args[2] in MENU_SCENARIOS:
        return run_menu_trial(*args)
    return run_trial(args)


MENU_SCENARIOS = ("quiz", "gift")


def run_trial(args):
    index, seed, level, mindweave, out_root, duration = args
    rng = random.Random(seed * 100003 + index)
    order, _ = solve_order(level)
    tdir = tempfile.mkdtemp(prefix="trial%05d_" % index, dir=out_root)
    data = os.path.join(tdir, "data")
    os.makedirs(data)
    # The session starts with lives below the maximum, so the life count-down runs.
    with open(os.path.join(data, "items.txt"), "w", encoding="utf-8") as f:
        f.write("0\n%d\n0\n0\n0\n0\n0\n0\n" % START_LIVES)
    script, entries = session_script(level, order)
    spath = os.path.join(tdir, "session.mws")
    with open(spath, "w", encoding="utf-8") as f:
        f.write(script)
    vpath = os.path.join(tdir, "again.mws")
    with open(vpath, "w", encoding="utf-8") as f:
        f.write("# the game started again on the same folder\nwait 3\n")
    env = dict(os.environ, MW_DRIVER_TRACE="1", MW_ASSETS=os.path.join(ROOT, "assets"))
    cmd = [mindweave, "--headless", "--data-dir", data, "--level", level["normalizedName"]]
    kill_at = rng.uniform(0.0, duration)
    t0 = time.monotonic()
    killed, done = play_until(cmd + ["--script", spath], env, kill_at)
    reported = [entries[line] for line in done if line in entries]
    again = subprocess.run(cmd + ["--script", vpath], capture_output=True, text=True, errors="replace", env=env,
                           timeout=120)
    problems = check_folder(data, level, reported)
    if again.returncode != 0:
        problems["unreadable"].append("the game did not start again: " + (again.stderr.strip().splitlines() or ["?"])[-1])
    ok = not any(problems.values())
    if ok:
        shutil.rmtree(tdir, ignore_errors=True)
    else:
        with open(os.path.join(tdir, "again.log"), "w", encoding="utf-8") as f:
            f.write(again.stdout + again.stderr)
    return {"index": index, "level": level["name"], "killed": killed, "kill_at": kill_at,
            "reported": len(reported), "elapsed": time.monotonic() - t0, "problems": dict(problems), "dir": tdir}


def measure(level, mindweave, out_root):
    """Seconds a whole session of the level takes when nothing kills it."""
    tdir = tempfile.mkdtemp(prefix="measure_", dir=out_root)
    script, _ = session_script(level, solve_order(level)[0])
    spath = os.path.join(tdir, "session.mws")
    with open(spath, "w", encoding="utf-8") as f:
        f.write(script)
    env = dict(os.environ, MW_ASSETS=os.path.join(ROOT, "assets"))
    t0 = time.monotonic()
    run = subprocess.run([mindweave, "--headless", "--data-dir", os.path.join(tdir, "data"), "--level",
                          level["normalizedName"], "--script", spath], capture_output=True, text=True, env=env,
                         timeout=300)
    spent = time.monotonic() - t0
    if run.returncode != 0:
        raise SystemExit("crash_trials: a whole session of %s fails: %s" % (level["name"], run.stderr.strip()[-400:]))
    shutil.rmtree(tdir, ignore_errors=True)
    return spent


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--mindweave", required=True)
    ap.add_argument("--levels-tool", default=None, help="mindweave-levels (default: beside --mindweave)")
    ap.add_argument("--trials", type=int, default=100)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--only", type=int, default=None, help="run this trial number only (with --seed)")
    ap.add_argument("--levels", default="ocean_breeze,kitchen_table,camping_trip,grand_finale",
                    help="comma-separated normalized level names the sessions play")
    ap.add_argument("--scenarios", default="level,quiz,gift,streak",
                    help="comma-separated kinds of session: level (the levels above), quiz (five puzzles and "
                         "the wheel), gift (the gift box's free spin), streak (the day's finish with a run behind it)")
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "crash_trials"))
    a = ap.parse_args()
    mindweave = os.path.abspath(a.mindweave)
    tool = a.levels_tool or os.path.join(os.path.dirname(mindweave), "mindweave-levels")
    seed = a.seed if a.seed is not None else int(time.time())
    os.makedirs(a.out, exist_ok=True)
    out_root = tempfile.mkdtemp(prefix="run_", dir=a.out)
    scenarios = [k for k in a.scenarios.split(",") if k]
    for k in scenarios:
        if k not in ("level", "streak") and k not in MENU_SCENARIOS:
            raise SystemExit("crash_trials: no scenario %r" % k)
    levels = []
    durations = {}
    if "level" in scenarios:
        wanted = a.levels.split(",")
        levels = [l for l in load_levels(tool) if l["normalizedName"] in wanted]
        if not levels:
            raise SystemExit("crash_trials: none of the levels %s" % a.levels)
        durations = {l["normalizedName"]: measure(l, mindweave, out_root) for l in levels}
    timings = {k: measure_menu(k, mindweave, out_root) for k in scenarios if k in MENU_SCENARIOS}
    if "streak" in scenarios:
        timings["streak"] = measure_quiz_window(mindweave, out_root)
    rng = random.Random(seed)
    jobs = []
    for i in range(a.trials):
        kind = rng.choice(scenarios)
        if kind == "level":
            level = rng.choice(levels)
            job = (i, seed, level, mindweave, out_root, durations[level["normalizedName"]])
        else:
            job = (i, seed, kind, mindweave, out_root, timings[kind])
        if a.only is None or a.only == i:
            jobs.append(job)
    shown = ["%s %.1f s" % kv for kv in durations.items()] + ["%s %.2f s" % (k, t[0]) for k, t in timings.items()]
    print("crash_trials: %d trials, seed %d, %d at a time; sessions of %s" % (
        len(jobs), seed, a.jobs, ", ".join(shown)), flush=True)
    t0 = time.monotonic()
    totals = collections.Counter()
    failed = []
    killed = reported = 0
    with multiprocessing.Pool(a.jobs) as pool:
        for n, r in enumerate(pool.imap_unordered(run_any, jobs), 1):
            killed += r["killed"]
            reported += r["reported"]
            for kind, items in r["problems"].items():
                totals[kind] += len(items) > 0
            if any(r["problems"].values()):
                failed.append(r)
                print("FAIL trial %d (%s, killed at %.2f s): %s\n  folder: %s" % (
                    r["index"], r["level"], r["kill_at"], r["problems"], r["dir"]), flush=True)
            if n % 100 == 0:
                print("crash_trials: %d/%d done, %d failed, %.0f s" % (n, len(jobs), len(failed), time.monotonic() - t0),
                      flush=True)
    spent = time.monotonic() - t0
    print("crash_trials: %d trials (%d killed mid-session, %d answers reported before the kills) in %.0f s" % (
        len(jobs), killed, reported, spent))
    for kind in ("unreadable", "lost answers", "lost rewards", "doubled rewards", "streak"):
        print("  %-16s %d" % (kind, totals[kind]))
    if failed:
        print("replay one with: %s --mindweave %s --seed %d --only N" % (sys.argv[0], a.mindweave, seed))
        sys.exit(1)
    shutil.rmtree(out_root, ignore_errors=True)


if __name__ == "__main__":
    main()
