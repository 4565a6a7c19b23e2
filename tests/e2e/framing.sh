#!/usr/bin/env bash
# Opens every shipped level fresh, in portrait (540x960) and landscape (960x540), and checks
# from the driver's node dump that every start word's box is wholly on the screen and clear
# of the top bar and of any panel on the screen:
#   framing.sh MINDWEAVE MINDWEAVE_LEVELS LEVELS_FOLDER [LEVEL...]
# The levels are those of every set folder under LEVELS_FOLDER that the catalogue opens (free
# and premium); naming levels (display or normalized name) checks only those.
# MW_E2E_OUT keeps the scripts, dumps and a screenshot of each opening there.
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: framing.sh MINDWEAVE MINDWEAVE_LEVELS LEVELS_FOLDER [LEVEL...]" >&2
  exit 2
fi
bin=$1
tool=$2
levels_dir=$3
shift 3
keep=${MW_E2E_OUT:-}
out=${MW_E2E_OUT:-$(mktemp -d)}/framing
rm -rf "$out"
mkdir -p "$out"
for set_dir in "$levels_dir"/free "$levels_dir"/premium; do
  [ -f "$set_dir/set.json" ] && "$tool" dump "$set_dir" >> "$out/levels.jsonl"
done

status=0
python3 - "$bin" "$out" "${MW_E2E_OUT:+1}" "$@" <<'PY' || status=$?
import concurrent.futures, json, os, subprocess, sys

bin_path, out_dir, shots = sys.argv[1:4]
only = set(sys.argv[4:])
SIZES = [("portrait", 540, 960), ("landscape", 960, 540)]

levels = [json.loads(l) for l in open(os.path.join(out_dir, "levels.jsonl"), encoding="utf-8") if l.strip()]
if only:
    levels = [l for l in levels if l["name"] in only or l["normalizedName"] in only]
if not levels:
    print("no levels to check", file=sys.stderr)
    sys.exit(2)


def walk(node):
    yield node
    for c in node.get("children", []):
        yield from walk(c)


def visible_rect(nodes, name):
    for n in nodes:
        if n["name"] == name and n["active"]:
            return n["rect"]
    return None


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def check(level, shape, w, h):
    norm = level["normalizedName"]
    ldir = os.path.join(out_dir, norm + "_" + shape)
    os.makedirs(os.path.join(ldir, "data"), exist_ok=True)
    script = os.path.join(ldir, "open.mws")
    lines = ["wait 2", "dump open.json"]
    if shots:
        lines.append("screenshot open.png")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    run = subprocess.run([bin_path, "--headless", "--data-dir", os.path.join(ldir, "data"), "--size",
                          "%dx%d" % (w, h), "--level", norm, "--script", script],
                         cwd=ldir, capture_output=True, text=True, errors="replace", timeout=120)
    if run.returncode != 0:
        return ["driver: " + (run.stderr.strip().splitlines() or ["exit %d" % run.returncode])[-1]]
    with open(os.path.join(ldir, "open.json"), encoding="utf-8") as f:
        dump = json.load(f)
    cw, ch = dump["canvas"]
    nodes = [n for root in dump["roots"] for n in walk(root)]
    problems = []
    bar = visible_rect(nodes, "TopBar")
    if bar is None:
        return ["no top bar"]
    bar_bottom = bar[1] + bar[3]
    # Panels that stand on the screen at the opening (the word panel is closed below it).
    panels = [r for r in (visible_rect(nodes, n) for n in ("WordPanel",)) if r and overlaps(r, [0, 0, cw, ch])]
    for word in level["words"]:
        if word["type"] != "StartWord":
            continue
        name = "word: [%d]" % word["id"]
        r = visible_rect(nodes, name)
        if r is None:
            problems.append("%s: no box" % name)
            continue
        x, y, bw, bh = r
        if x < 0 or y < 0 or x + bw > cw or y + bh > ch:
            problems.append("%s \"%s\" %s is not wholly on the %gx%g screen" % (name, word["answer"], r, cw, ch))
        elif y < bar_bottom:
            problems.append("%s \"%s\" %s reaches under the top bar (bottom %g)" % (name, word["answer"], r, bar_bottom))
        for p in panels:
            if overlaps(r, p):
                problems.append("%s \"%s\" %s is under a panel %s" % (name, word["answer"], r, p))
    return problems


failures = 0
jobs = [(l, s, w, h) for l in levels for (s, w, h) in SIZES]
with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
    results = list(pool.map(lambda j: (j, check(*j)), jobs))
for (level, shape, w, h), problems in results:
    if problems:
        failures += 1
        print("FAIL %s (%s): %s" % (level["name"], shape, "; ".join(problems)))
    else:
        print("PASS %s (%s)" % (level["name"], shape))
print("%d of %d openings framed" % (len(jobs) - failures, len(jobs)))
sys.exit(1 if failures else 0)
PY
if [ "$status" -eq 0 ] && [ -z "$keep" ]; then rm -rf "$(dirname "$out")"; fi
exit "$status"
