#!/usr/bin/env bash
# The game against a hostile world, through the driver: hostile_world.sh MINDWEAVE
#  - a clock moved past the end of its range is refused;
#  - on a real 256 KiB filesystem filled up mid-session (a tmpfs in a private mount namespace;
#    the test is skipped where none can be made), a purchase is kept, the player is told, the
#    trace never says "done" for a line whose saves did not reach the disk, and once there is
#    room the gems and the ledger line are on the disk.
set -u
bin=$1
if [ "${2:-}" = "--inside" ]; then inside=1; work=$3; else inside=0; work=$(mktemp -d); trap 'rm -rf "$work"' EXIT; fi
fail() { echo "hostile_world: $*" >&2; exit 1; }

if [ $inside = 0 ]; then
  printf 'wait 0.1\nadvance-clock 100000000000\n' > "$work/past.mws"
  "$bin" --headless --data-dir "$work/past" --script "$work/past.mws" > "$work/past.out" 2>&1
  rc=$?
  [ $rc = 1 ] || fail "advance-clock past the clock's range: exit $rc, wanted 1"
  grep -q "line 2: advance-clock" "$work/past.out" || fail "advance-clock past the range: $(tail -1 "$work/past.out")"
  printf 'wait 0.1\nadvance-clock 86400\nwait 0.1\n' > "$work/ok.mws"
  "$bin" --headless --data-dir "$work/ok" --script "$work/ok.mws" > /dev/null 2>&1 || fail "a day's advance-clock is refused"

  if ! unshare -m --propagation private true 2>/dev/null; then
    echo "hostile_world: no private mount namespace here; the full-disk part is skipped"; exit 77
  fi
  exec unshare -m --propagation private bash "$0" "$bin" --inside "$work"
fi

disk="$work/disk"
mkdir -p "$disk"
mount -t tmpfs -o size=256k tmpfs "$disk" 2>/dev/null || { echo "hostile_world: cannot mount a tmpfs; skipped"; exit 77; }
mkdir -p "$disk/progress"
printf '1#0#0#1\n' > "$disk/progress/welcome_progress.txt"
printf 'qt_levelProg,int,1\nstarter_reward_gained,string,1.1.2025\n' > "$disk/prefs.csv"
printf '0\n10\n0\n0\n0\n0\n0\n0\n' > "$disk/items.txt"
# Full: the filler takes every block left.
dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null
cat > "$work/full.mws" <<MWS
wait 1.5
# Going to the background waits for the disk's answer (the game writes on a thread of its own).
focus lost
focus gained
expect-text Dialog "Progress can't be saved"
tap-node "DialogButton: OK"
wait 1
tap-node ShopButton
expect-state Store enabled
tap-node "GemPack: 0"
tap-node "StoreSheet: Buy"
wait 1
expect-text StoreGems "100"
# Room again: the screenshot (outside the folder) tells the watcher below to empty the filler.
screenshot $work/room.png
wait 3000
focus lost
focus gained
wait 1
MWS
( for _ in $(seq 2000); do [ -f "$work/room.png" ] && { : > "$disk/filler"; touch "$work/roomed"; break; }; sleep 0.01; done ) &
watcher=$!
MW_DRIVER_TRACE=1 "$bin" --headless --data-dir "$disk" --now "2025-03-01 09:00:00" --script "$work/full.mws" > "$work/full.out" 2>&1
rc=$?
wait $watcher
[ $rc = 0 ] || fail "the full-disk session failed (exit $rc): $(grep 'mindweave:' "$work/full.out" | tail -1)"
[ -f "$work/roomed" ] || fail "the disk was never given room again"
# The purchase's saves (made by one of lines 10-13, as the store answers) were refused.
grep -qE "unsaved line 1[0-3]$" "$work/full.out" || fail "the trace says every line of the purchase was done"
grep -q "done line 18" "$work/full.out" || fail "the trace never says done once there is room"
head -1 "$disk/items.txt" | grep -qx 100 || fail "items.txt holds $(head -1 "$disk/items.txt") gems, wanted 100"
grep -q "gems_0" "$disk/purchases.jsonl" 2>/dev/null || fail "purchases.jsonl holds no line for the purchase"
umount "$disk"
echo "hostile_world: passed"
