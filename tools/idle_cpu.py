#!/usr/bin/env python3
"""Idle CPU: how much of a core the game's real window uses while nobody touches it.

    tools/idle_cpu.py --mindweave build/release/mindweave [--seconds 30] [--display :N]

Starts Xvfb (a virtual X display) unless --display names one already running, then for each
screen (the menu of a player past the tutorial, and a level) starts the game in a window on a
fresh data folder and reads the process's user + system time (all its threads, the renderer's
included) from /proc/<pid>/stat against wall time, in two parts:

- "playing": from 3 s after the start until the decorations rest (the mascot, the halo and the
  pulsing buttons run on the ambient clock, which rests 15 s after the last touch; at the start
  nobody has touched it yet), a window drawing its decorations at the full frame rate;
- "rest": the given seconds after that, the window nobody touches: it must wait for the next
  event or timer (ten logic frames a second) and present nothing.

    idle_cpu menu: rest 0.45% of a core over 30.0 s (135 ms of CPU); playing 45.1% over 14.0 s

Exit status 0 when every screen's rest stays under --limit percent (default 2).
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# A player who finished the tutorial and met its first reward, as the benchmarks set one up.
TUTORIAL_DONE = {
    "progress/welcome_progress.txt": "1#0#0#500\n",
    "prefs.csv": "qt_levelProg,int,1\nstarter_reward_gained,string,1.3.2025\n",
}

AMBIENT_REST = 15  # seconds: platform/clock.h, kAmbientRest

SCREENS = [
    ("menu", []),
    ("level", ["--level", "grand_finale"]),
]


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        stat = f.read()
    # The command name may hold spaces: the fields after it start past its closing parenthesis.
    fields = stat[stat.rindex(")") + 2:].split()
    utime, stime = int(fields[11]), int(fields[12])
    return (utime + stime) / os.sysconf("SC_CLK_TCK")


def free_display():
    for n in range(90, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return f":{n}"
    raise RuntimeError("no free X display number")


def measure(args, env, name, extra):
    data = tempfile.mkdtemp(prefix=f"mw_idle_cpu_{name}_")
    try:
        for rel, text in TUTORIAL_DONE.items():
            os.makedirs(os.path.dirname(os.path.join(data, rel)) or data, exist_ok=True)
            with open(os.path.join(data, rel), "w") as f:
                f.write(text)
        cmd = [args.mindweave, "--data-dir", data, "--now", "2025-03-01 09:00:00"] + extra
        game = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            started = time.monotonic()
            time.sleep(3)
            if game.poll() is not None:
                raise RuntimeError(f"{name}: the game exited early: {game.stderr.read().decode(errors='replace')}")
            cpu0, wall0 = cpu_seconds(game.pid), time.monotonic()
            # The ambient clock rests 15 s after the start; a second more for the last frames.
            time.sleep(max(0.0, started + AMBIENT_REST + 1 - time.monotonic()))
            cpu1, wall1 = cpu_seconds(game.pid), time.monotonic()
            time.sleep(args.seconds)
            cpu2, wall2 = cpu_seconds(game.pid), time.monotonic()
        finally:
            game.send_signal(signal.SIGTERM)
            try:
                game.wait(timeout=10)
            except subprocess.TimeoutExpired:
                game.kill()
                game.wait()
        playing = 100 * (cpu1 - cpu0) / (wall1 - wall0)
        rest = 100 * (cpu2 - cpu1) / (wall2 - wall1)
        print(f"idle_cpu {name}: rest {rest:.2f}% of a core over {wall2 - wall1:.1f} s "
              f"({1000 * (cpu2 - cpu1):.0f} ms of CPU); playing {playing:.1f}% over {wall1 - wall0:.1f} s",
              flush=True)
        return rest
    finally:
        shutil.rmtree(data, ignore_errors=True)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--mindweave", default="build/release/mindweave")
    p.add_argument("--seconds", type=float, default=30)
    p.add_argument("--display", help="an X display already running (default: a new Xvfb)")
    p.add_argument("--limit", type=float, default=2, help="percent of a core a screen may use")
    args = p.parse_args()

    env = dict(os.environ)
    env.pop("SDL_VIDEODRIVER", None)
    env["SDL_AUDIODRIVER"] = "dummy"  # no sound device here; the mixer still runs
    xvfb = None
    if args.display:
        env["DISPLAY"] = args.display
    else:
        if not shutil.which("Xvfb"):
            print("idle_cpu: Xvfb is missing (./mw idle-cpu installs it)", file=sys.stderr)
            return 2
        display = free_display()
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        env["DISPLAY"] = display
        time.sleep(1)
    try:
        worst = max(measure(args, env, name, extra) for name, extra in SCREENS)
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
    return 0 if worst < args.limit else 1


if __name__ == "__main__":
    sys.exit(main())
