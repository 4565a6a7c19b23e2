#!/usr/bin/env python3
"""Random play through the headless driver: taps, drags, keys, focus changes, day changes and
restarts, session after session, for a given time; every run must end cleanly.

    tools/monkey.py --mindweave build/asan/mindweave --minutes 20 [--jobs J] [--seed S]

Each session is a random driver script of a few hundred commands played on a data folder that
lives on from session to session (a fresh one now and then), under the sanitizers' options when
the build has them. A finding is a run that does not exit 0 or prints a sanitizer report; its
script, folder and output are kept under the output folder. Exit status 0 with no findings.
"""
import argparse
import multiprocessing
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
KEYS = [chr(c) for c in range(ord("A"), ord("Z") + 1)] + ["Space", "Backspace", "Return", "Escape", "Left",
                                                          "Right", "Home", "End", "Tab", "Delete"]
REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: UndefinedBehavior")


def script(rng, commands):
    lines = ["wait 2"]
    w, h = 1080, 1920
    for _ in range(commands):
        r = rng.random()
        if r < 0.55:
            lines.append("tap %d %d" % (rng.randrange(w), rng.randrange(h)))
        elif r < 0.65:
            lines.append("drag %d %d %d %d %.2f" % (rng.randrange(w), rng.randrange(h), rng.randrange(w),
                                                    rng.randrange(h), rng.uniform(0.05, 0.6)))
        elif r < 0.75:
            lines.append("key " + rng.choice(KEYS))
        elif r < 0.80:
            lines += ["focus lost", "focus gained"]
        elif r < 0.84:
            # A day change (or part of one) while away.
            lines += ["focus lost", "advance-clock %d" % rng.choice([3600, 20 * 60, 86400, 86400 + 7 * 3600]),
                      "focus gained"]
        elif r < 0.85:
            lines.append("restart")
        elif r < 0.86:
            lines.append(rng.choice(["resize 960 540", "resize 540 960"]))
        else:
            lines.append("wait %.2f" % rng.uniform(0.05, 2.5))
    return "\n".join(lines) + "\n"


def session(args):
    index, seed, mindweave, out, commands = args
    rng = random.Random(seed * 7919 + index)
    folder = os.path.join(out, "data%d" % (index % 4))
    if rng.random() < 0.15:
        shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder, exist_ok=True)
    text = script(rng, commands)
    path = os.path.join(out, "session%d.mws" % index)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    env = dict(os.environ, MW_ASSETS=os.path.join(ROOT, "assets"),
               ASAN_OPTIONS="detect_leaks=1:abort_on_error=1", UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    day = rng.randrange(1, 28)
    cmd = [mindweave, "--headless", "--data-dir", folder, "--now", "2025-03-%02d 09:00:00" % day, "--script", path]
    t0 = time.monotonic()
    try:
        run = subprocess.run(cmd, capture_output=True, text=True, errors="replace", env=env, timeout=600)
        rc, output = run.returncode, run.stdout + run.stderr
    except subprocess.TimeoutExpired as e:
        rc, output = "timeout", (e.stdout or b"").decode("utf-8", "replace") if isinstance(e.stdout, bytes) else ""
    finding = rc != 0 or any(r in output for r in REPORTS)
    if finding:
        keep = os.path.join(out, "finding%d" % index)
        os.makedirs(keep, exist_ok=True)
        shutil.copy(path, keep)
        shutil.copytree(folder, os.path.join(keep, "data"), dirs_exist_ok=True)
        with open(os.path.join(keep, "output.txt"), "w", encoding="utf-8") as f:
            f.write(output)
    else:
        os.remove(path)
    return index, finding, rc, time.monotonic() - t0, len(text.splitlines())


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--mindweave", required=True)
    ap.add_argument("--minutes", type=float, default=20)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--commands", type=int, default=400, help="commands a session")
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "monkey"))
    a = ap.parse_args()
    seed = a.seed if a.seed is not None else int(time.time())
    os.makedirs(a.out, exist_ok=True)
    out = tempfile.mkdtemp(prefix="run_", dir=a.out)
    mindweave = os.path.abspath(a.mindweave)
    end = time.monotonic() + a.minutes * 60
    print("monkey: %s for %.0f min, seed %d, %d at a time; kept in %s" % (mindweave, a.minutes, seed, a.jobs, out),
          flush=True)
    findings, sessions, commands = [], 0, 0
    index = 0
    with multiprocessing.Pool(a.jobs) as pool:
        pending = []
        while time.monotonic() < end or pending:
            while time.monotonic() < end and len(pending) < a.jobs:
                pending.append(pool.apply_async(session, ((index, seed, mindweave, out, a.commands),)))
                index += 1
            done = [p for p in pending if p.ready()]
            for p in done:
                pending.remove(p)
                i, finding, rc, spent, n = p.get()
                sessions += 1
                commands += n
                if finding:
                    findings.append(i)
                    print("monkey: FINDING in session %d (exit %s), kept as %s/finding%d" % (i, rc, out, i), flush=True)
            if not done:
                time.sleep(0.2)
    print("monkey: %d sessions, %d commands, %d finding(s)" % (sessions, commands, len(findings)))
    if findings:
        sys.exit(1)
    shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    main()
