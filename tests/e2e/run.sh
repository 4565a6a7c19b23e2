#!/usr/bin/env bash
# Plays one driver script against a fresh data folder: run.sh MINDWEAVE SCRIPT [OPTION...]
# (options after the script come after its "#!" lines, so they win over them)
set -euo pipefail
bin=$1
script=$2
shift 2
name=$(basename "$script" .mws)
out=${MW_E2E_OUT:-$(mktemp -d)}/$name
rm -rf "$out"
mkdir -p "$out/data"
cd "$out"
args=()
# A script's "#!" lines may name files beside it as $MW_E2E_DIR (the folder of the scripts).
MW_E2E_DIR=$(cd "$(dirname "$script")" && pwd)
export MW_E2E_DIR
# A script may pin its start time and level on its first lines: "#! --now ..." "#! --level ..."
while IFS= read -r line; do
  case "$line" in
    "#! "*) eval "args+=(${line#\#! })" ;;
  esac
done < "$script"
exec "$bin" --headless --data-dir "$out/data" --script "$script" "${args[@]}" "$@"
