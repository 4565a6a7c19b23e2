#!/usr/bin/env bash
# Plays a seeded driver script three times: seed_replay.sh MINDWEAVE SCRIPT
# Twice with its own seed, which must give the same screenshots, node dump and data files,
# and once with another seed, which must draw at least one screenshot differently.
set -euo pipefail
bin=$1
script=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
here=$(cd "$(dirname "$0")" && pwd)
out=${MW_E2E_OUT:-$(mktemp -d)}/seed_replay
rm -rf "$out"
mkdir -p "$out"
seed=$(sed -n 's/^#! --seed \([0-9]*\)$/\1/p' "$script")
if [ -z "$seed" ]; then
  echo "seed_replay: $script has no '#! --seed N' line" >&2
  exit 2
fi
play() {  # play NAME [EXTRA ARGS...]: the run's files under $out/NAME
  local name=$1
  shift
  MW_E2E_OUT="$out/$name" "$here/run.sh" "$bin" "$script" "$@" > "$out/$name.log" 2>&1 || {
    echo "seed_replay: run $name failed:" >&2
    tail -5 "$out/$name.log" >&2
    exit 1
  }
}
play first
play again
play other --seed $((seed + 1))
base=$(basename "$script" .mws)
status=0
# Wall-clock files hold times only; everything else must match byte for byte.
if ! diff -r "$out/first/$base" "$out/again/$base" > "$out/same_seed.diff"; then
  echo "FAIL the same seed played differently:" >&2
  head -20 "$out/same_seed.diff" >&2
  status=1
fi
differ=0
for png in "$out/first/$base"/*.png; do
  cmp -s "$png" "$out/other/$base/$(basename "$png")" || differ=$((differ + 1))
done
if [ "$differ" -eq 0 ]; then
  echo "FAIL seeds $seed and $((seed + 1)) drew the same screenshots" >&2
  status=1
fi
count=$(ls "$out/first/$base"/*.png | wc -l)
echo "seed $seed twice: same files; seed $((seed + 1)): $differ of $count screenshots differ"
[ "$status" -eq 0 ] && [ -z "${MW_E2E_OUT:-}" ] && rm -rf "$out"
exit "$status"
