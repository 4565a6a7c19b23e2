#!/usr/bin/env python3
"""Fails when the game holds mutable process-wide state that nothing resets.

  static_state.py ROOT         check the tree at ROOT
  static_state.py --self-test  checks that an unreset static is caught

Every mutable static of platform/, framework/, the game folders and app/ (a `static inline`
member, a `static` member or a function's `static` variable, neither const nor constexpr)
must be one of:
  - reset by name in ResetProcessState (app/process_state.cpp: `Owner::name` appears there);
  - a component's pointer to itself, set as it wakes (`name = this`) and cleared as it goes
    (`name = nullptr`), so it lives and dies with its instance;
  - an installed interface's `current_` (Install/Uninstall), likewise bound to its instance;
  - listed in RESET_BY below with the reset function ResetProcessState calls for it (the
    function must be called there), or in KEPT with the reason it may outlive a reset.
An entry of either table that no longer names a static fails the check too.
"""
import os
import re
import sys
import tempfile

DIRS = ["platform", "framework", "time", "economy", "services", "core", "meta", "app"]
RESET_FILE = "app/process_state.cpp"

# (file, static): the reset function ResetProcessState calls for it.
RESET_BY = {
    ("platform/random.cpp", "state"): "Random::Reset",
    ("economy/prefs.h", "boolValues"): "Prefs::Unload",
    ("economy/prefs.h", "intValues"): "Prefs::Unload",
    ("economy/prefs.h", "floatValues"): "Prefs::Unload",
    ("economy/prefs.h", "stringValues"): "Prefs::Unload",
    ("economy/prefs.h", "loaded_"): "Prefs::Unload",
    ("economy/prefs.h", "saveFailed_"): "Prefs::Unload",
    ("economy/prefs.h", "batch_"): "Prefs::Unload",
    ("economy/prefs.h", "batchWanted_"): "Prefs::Unload",
    ("economy/purchase_reports.cpp", "connection"): "AnalyticsConnection::Reset",
    ("economy/remote.cpp", "slot"): "Remote::Reset",
    ("economy/remote.h", "serverUpdate"): "Remote::Reset",
    ("economy/remote.h", "valueTypes"): "Remote::Reset",
    ("economy/remote.h", "bools"): "Remote::Reset",
    ("economy/remote.h", "ints"): "Remote::Reset",
    ("economy/remote.h", "floats"): "Remote::Reset",
    ("economy/remote.h", "strings"): "Remote::Reset",
    ("economy/save_problems.h", "dialogsShown"): "SaveProblems::Reset",
    ("economy/save_problems.h", "dialogWaiting_"): "SaveProblems::Reset",
    ("economy/save_problems.h", "reason_"): "SaveProblems::Reset",
    ("economy/save_problems.h", "reported_"): "SaveProblems::Reset",
    ("economy/save_problems.h", "told_"): "SaveProblems::Reset",
    ("economy/save_problems.h", "retrying_"): "SaveProblems::Reset",
    ("economy/save_problems.h", "storage_"): "SaveProblems::Reset",
    ("economy/save_problems.h", "pending_"): "SaveProblems::Reset",
    ("economy/iap_operator.h", "callback"): "IAPOperator::Reset",
    ("meta/quiz_content.cpp", "s"): "QuizContent::Reset",
    ("meta/progress_transfer.h", "restart_"): "ProgressTransfer::TakeRestart",
    ("services/settings.h", "_sfxVolume"): "Settings::ResetCache",
    ("time/notification.h", "initialized"): "DeviceNotification::Reset",
    ("time/notification.h", "controller_"): "DeviceNotification::Reset",
    ("time/time_manager.h", "timedEvents"): "TimeManager::ResetRegistry",
    ("time/time_manager.h", "dateReset"): "TimeManager::ResetRegistry",
    ("time/time_manager.h", "heldLines_"): "TimeManager::ResetRegistry",
    ("time/time_manager.h", "restoring_"): "TimeManager::ResetRegistry",
    ("time/time_manager.h", "saveBatch_"): "TimeManager::ResetRegistry",
    ("time/time_manager.h", "saveWanted_"): "TimeManager::ResetRegistry",
    ("economy/iap_operator.cpp", "state"): "IAPOperator::Reset",
    ("economy/iap_operator.h", "_gemBtns"): "IAPOperator::Reset",
    ("economy/iap_operator.h", "_gemsTR"): "IAPOperator::Reset",
    ("economy/iap_operator.h", "_lives"): "IAPOperator::Reset",
    ("economy/iap_operator.h", "lockBuy"): "IAPOperator::Reset",
    ("economy/item_manager.h", "GemLabels"): "ItemManager::ClearLabels",
    ("economy/value_pack_data.h", "timeFramePacks"): "Remote::Reset",
    ("platform/services/remote_settings.cpp", "instance"): "RemoteSettings::Reset",
}

# (file, static): why it may outlive a reset.
OUTSIDE = "the outside service chosen once at start-up from the command line (InstallOutsideServices); a restart keeps it"
COUNTER = "a counter for identifiers unique in the run; it only grows, and its readers compare what they saw"
KEPT = {
    ("platform/clock.cpp", "clock"): "the game's clock and the wall clock: time goes on across a restart",
    ("platform/input.cpp", "input"): "the input devices: what is held down across a restart is still held",
    ("platform/node.h", "activityChanges_"): COUNTER,
    ("platform/richtext.cpp", "next"): COUNTER,
    ("platform/ui.cpp", "next"): COUNTER,
    ("platform/storage.h", "outcomeListener_"): "the save-problem reporter, installed once as the first save is made",
    ("platform/storage.h", "writeReporter_"): "the save-problem handler of writes below the game, installed at start-up; "
                                              "a restart installs the same one",
    ("platform/services/adverts.cpp", "factory"): OUTSIDE,
    ("platform/services/analytics.cpp", "factory"): OUTSIDE,
    ("platform/services/device_id.cpp", "factory"): OUTSIDE,
    ("platform/services/notifications.cpp", "factory"): OUTSIDE,
    ("platform/services/purchasing.cpp", "factory"): OUTSIDE,
    ("platform/services/purchasing.cpp", "sheet"): OUTSIDE + " (the local store's payment sheet)",
    ("platform/services/remote_settings.cpp", "factory"): OUTSIDE,
    ("platform/services/url_opener.cpp", "factory"): OUTSIDE,
    ("platform/services/share.cpp", "factory"): OUTSIDE,
    ("platform/services/share.cpp", "text"): "the headless clipboard: what was copied outlasts a restart of the game, "
                                             "as the system's clipboard does",
    ("platform/services/remote_settings.cpp", "api"): "libcurl, loaded once for the run",
    ("platform/web/web_storage.cpp", "source"): "the page's asset source, one for the page's life",
    ("framework/looks_file.cpp", "state"): "the --watch-assets choice, made once from the command line; each screen "
                                            "forgets its rebuild as it goes",
    ("framework/uanim.cpp", "runner"): "the per-frame task runner: its tasks expire with the engine that holds them",
    ("economy/iap_operator.cpp", "listener"): "the store's callbacks, which hold nothing of their own",
    ("platform/services/purchasing.cpp", "digits"): "points at the sixteen hex digits and is never moved",
    ("economy/prefs.cpp", "lastSize"): "a size hint for the next text; any value writes the same text",
    ("services/service_config.cpp", "doc"): "config.json as shipped, read once; it does not change in a run",
    ("services/sound_manager.h", "musicPlaying_"): "whether the audio device plays the music loop, which a restart leaves playing",
    ("meta/review_game.h", "version"): "the program's version, fixed for the run",
    ("meta/progress_transfer.h", "port_"): "where progress files go (a folder, the page's download): the host's, installed at start-up",
    ("meta/quiz_draw.cpp", "f"): "the daily draws followed so far: a cache of what the date and the pool's size decide, "
                                 "which a reset would draw again the same",
    ("app/advert_view.h", "readiness"): "a command-line choice (--adverts), fixed for the run",
    ("meta/menu_operator.h", "gameState"): "a reference to MenuEntry::gameState, which is reset",
    ("meta/menu_operator.h", "tutorialLeft"): "a reference to MenuEntry::tutorialLeft, which is reset",
}

# A const pointer to const is fixed; a pointer to const (`static const char* p`) is not.
STATIC = re.compile(
    r"^\s*static\s+(?:inline\s+)?(?!constexpr\b)(?!inline\b)((?:const\s+[\w:<>]+\s*\*(?!\s*const))|"
    r"(?!const\b)[\w:<>,\s*&()]+?[\w>*&])\s*\b([A-Za-z_]\w*)\s*(?:=[^=]|\{|;|,)")
CLASS = re.compile(r"^\s*(?:class|struct)\s+(\w+)")


def Untemplated(type_):
    """The type without its template arguments (a std::function<bool()> keeps no parenthesis)."""
    while True:
        stripped = re.sub(r"<[^<>]*>", "", type_)
        if stripped == type_:
            return stripped
        type_ = stripped


def statics(root):
    for d in DIRS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, d)):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    lines = f.read().split("\n")
                owner = None
                for number, line in enumerate(lines, 1):
                    c = CLASS.match(line)
                    if c and not line.rstrip().endswith(";"):
                        owner = c.group(1)
                    m = STATIC.match(line)
                    if not m or "(" in Untemplated(m.group(1)):
                        continue  # a function's parameters, not a static
                    yield rel, number, owner, m.group(1).strip(), m.group(2), line.strip()


def read(root, rel):
    try:
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def folder_text(root, rel):
    """The sources beside rel (its .h and .cpp), where a component sets its own pointer."""
    base = os.path.splitext(rel)[0]
    return read(root, base + ".h") + read(root, base + ".cpp")


def check(root, reset_by=RESET_BY, kept=KEPT):
    reset = read(root, RESET_FILE)
    problems, seen = [], set()
    count = 0
    for rel, number, owner, type_, name, text in statics(root):
        count += 1
        key = (rel, name)
        seen.add(key)
        if key in kept:
            continue
        if key in reset_by:
            fn = reset_by[key]
            if fn + "(" not in reset:
                problems.append("%s:%d: %s is reset by %s, which ResetProcessState does not call" %
                                (rel, number, name, fn))
            continue
        if re.search(r"::%s\b" % re.escape(name), reset):
            continue  # reset by name (its owner as the reset spells it)
        beside = folder_text(root, rel)
        if type_.endswith("*") and re.search(r"\b%s\s*=\s*this\b" % re.escape(name), beside) and \
                re.search(r"\b%s\s*=\s*nullptr\b" % re.escape(name), beside):
            continue
        if name == "current_" and "Install(" in beside and "Uninstall(" in beside:
            continue
        problems.append("%s:%d: %s (%s) is mutable process state that ResetProcessState does not reset" %
                        (rel, number, (owner + "::" if owner else "") + name, text))
    for key in list(reset_by) + list(kept):
        if key not in seen:
            problems.append("stale entry: %s no longer holds a static %s" % key)
    return count, problems


def run(root):
    count, problems = check(root)
    print("%d mutable statics, %d reset or bound to an instance" % (count, count - len(problems)))
    for p in problems:
        print("UNRESET " + p)
    return 1 if problems else 0


def self_test():
    failures = 0
    cases = [
        # (header text, process_state text, caught?)
        ("struct A {\n  static inline int hits = 0;\n};\n", "void ResetProcessState() {}\n", True),
        ("struct A {\n  static inline int hits = 0;\n};\n", "void ResetProcessState() { A::hits = 0; }\n", False),
        ("struct A {\n  static inline const int k = 1;\n  static constexpr int j = 2;\n};\n", "", False),
        ("struct A {\n  static inline const void* seen = nullptr;\n};\n", "", True),
        ("struct A {\n  static inline std::map<int, std::function<bool()>> waiting;\n};\n", "", True),
        ("struct A {\n  static int F(int a, int b);\n};\n", "", False),
        ("struct A {\n  static inline const char* const kName = \"a\";\n};\n", "", False),
        ("int F() {\n  static int calls = 0;\n  return ++calls;\n}\n", "", True),
        ("class A {\n  static inline A* a = nullptr;\n  void Awake() { a = this; }\n  void OnDestroy() { a = nullptr; }\n};\n",
         "", False),
        ("class A {\n  static inline A* a = nullptr;\n};\n", "", True),
    ]
    for header, reset, caught in cases:
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "core"))
            os.makedirs(os.path.join(root, "app"))
            with open(os.path.join(root, "core", "a.h"), "w") as f:
                f.write(header)
            with open(os.path.join(root, RESET_FILE), "w") as f:
                f.write(reset)
            _, problems = check(root, reset_by={}, kept={})
            if bool(problems) != caught:
                failures += 1
                print("self-test: %r with %r: %s" % (header, reset, problems or "not caught"))
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "core"))
        os.makedirs(os.path.join(root, "app"))
        with open(os.path.join(root, "core", "a.h"), "w") as f:
            f.write("struct A {\n  static inline int n = 0;\n};\n")
        with open(os.path.join(root, RESET_FILE), "w") as f:
            f.write("void ResetProcessState() {}\n")
        _, problems = check(root, reset_by={("core/a.h", "n"): "A::Reset", ("core/a.h", "gone"): "A::Reset"}, kept={})
        if len(problems) != 2 or not any("does not call" in p for p in problems) or not any("stale" in p for p in problems):
            failures += 1
            print("self-test: tables: %s" % problems)
    print("self-test: %s" % ("passed" if not failures else "%d failed" % failures))
    return 1 if failures else 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(self_test())
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(run(sys.argv[1]))
