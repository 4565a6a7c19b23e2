#!/usr/bin/env bash
# The level list reads in the order the level sets list their levels (easy to hard), for a
# new player and after levels are cleared, opened and started: every card keeps its place.
#   level_list_order.sh MINDWEAVE LEVELS_FOLDER
# The list sorts cleared levels by their letters, then started ones, new ones and locked ones
# by price; the level check keeps the sets in that order, and this plays the real menu to see it.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: level_list_order.sh MINDWEAVE LEVELS_FOLDER" >&2
  exit 2
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
python3 - "$1" "$2" "$out" <<'PY'
import json, os, re, subprocess, sys

bin_path, levels, out = sys.argv[1:4]


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.loads(re.sub(r"^\s*//.*$", "", f.read(), flags=re.M))


def normalize(name):
    return re.sub(r"[/?<>\\:*.|']", "", name.lower()).replace(" ", "_")


def names(folder):
    return [load(os.path.join(levels, folder, f))["name"] for f in load(os.path.join(levels, folder, "set.json"))["levels"]]


def quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def shown(dumps):
    """Names of the level cards, top to bottom and left to right. The list builds cards only
    near its view, so each dump holds a stretch of it; consecutive stretches overlap."""
    merged = []
    for dump in dumps:
        part = stretch(dump)
        if not part:
            continue
        if not merged:
            merged = part
            continue
        if part[0] not in merged:
            return merged + ["(a gap before %s)" % part[0]] + part
        at = merged.index(part[0])
        overlap = merged[at:]
        if part[:len(overlap)] != overlap:
            return merged[:at] + part
        merged += part[len(overlap):]
    return merged


def stretch(dump):
    with open(dump, encoding="utf-8") as f:
        doc = json.load(f)
    cards = []

    def walk(n):
        name = n.get("name", "")
        if name.startswith("Level: ") and n.get("active") and n["path"].endswith(name) \
                and n["path"].count("Level: ") == 1 and n["rect"][2] > 0:
            cards.append((round(n["rect"][1]), round(n["rect"][0]), name[len("Level: "):]))
        for c in n.get("children", []):
            walk(c)

    for r in doc["roots"]:
        walk(r)
    return [c[2] for c in sorted(cards)]


free, premium = names("free"), names("premium")
# States a player reaches by playing in list order: cleared, one started, one just opened.
def progress(order, cleared):
    files = {}
    for i, name in enumerate(order):
        if i < cleared:
            files[name] = "1#0#0#500\\n"
        elif i == cleared:
            files[name] = "0.3#0#0#500\\n"
        elif i == cleared + 1:
            files[name] = ""
    return files


cases = [("a new player", {free[0]: "1#0#0#500\\n"})]
for cleared in (len(free) // 3, len(free) - 2):
    cases.append(("%d free levels cleared" % cleared, progress(free, cleared)))
both = progress(free, len(free) // 2)
both.update(progress(premium, len(premium) // 2))
cases.append(("half of both lists cleared", both))

failures = 0
for n, (label, files) in enumerate(cases):
    lines = ["write-file /progress/%s_progress.txt %s" % (normalize(name), quote(text)) for name, text in files.items()]
    # A player who cleared these levels has met their quest events (starter reward, rating
    # prompt) already, so no dialog covers the list.
    cleared = sum(1 for text in files.values() if text.startswith("1#"))
    lines.append("write-file /prefs.csv %s" % quote("qt_levelProg,int,%d\\nstarter_reward_gained,string,1.3.2025\\n" % cleared))
    lines += ["restart", "wait 2", "tap-node PlayButton", "wait 2"]
    dumps = {}
    for tab, names_of_tab in (("free", free), ("premium", premium)):
        lines += ["tap-node \"Tab: %s\"" % tab.capitalize(), "wait 1"]
        dumps[tab] = []
        # Every sixth card asked for by name scrolls the list down to it (the driver brings
        # a named card into view), and each dump holds the stretch around it.
        for j, name in enumerate(names_of_tab[::6] + names_of_tab[-1:]):
            path = "%s/%s%d_%d.json" % (out, tab, n, j)
            lines += ["expect-node %s" % quote("Level: " + name), "dump %s" % path]
            dumps[tab].append(path)
    script = os.path.join(out, "case%d.mws" % n)
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    run = subprocess.run([bin_path, "--headless", "--data-dir", os.path.join(out, "data%d" % n), "--script", script,
                          "--now", "2025-03-01 09:00:00"], capture_output=True, text=True, errors="replace", timeout=120)
    if run.returncode != 0:
        print("FAIL %s: the driver stopped: %s" % (label, run.stderr.strip().splitlines()[-1:]))
        failures += 1
        continue
    for tab, want in (("free", free), ("premium", premium)):
        got = shown(dumps[tab])
        if got != want:
            first = next((i for i, (g, w) in enumerate(zip(got, want)) if g != w), min(len(got), len(want)))
            print("FAIL %s, %s tab: card %d is %s, the set lists %s" % (
                label, tab, first + 1, got[first] if first < len(got) else "missing",
                want[first] if first < len(want) else "nothing"))
            failures += 1
        else:
            print("PASS %s, %s tab: %d cards in list order" % (label, tab, len(got)))
sys.exit(1 if failures else 0)
PY
