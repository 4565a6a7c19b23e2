#!/usr/bin/env bash
# Plays a driver script while a loopback remote-settings server serves the documents of
# tests/e2e/remote/: with_settings_server.sh MINDWEAVE SCRIPT. The script's "#!" lines see
# the server's address as $MW_SETTINGS_URL. The server stops when this script ends.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fifo=$(mktemp -u)
mkfifo "$fifo"
portfile=$(mktemp)
# The server stops when its standard input closes: hold the fifo open for as long as we run.
python3 "$here/../support/settings_server.py" "$here/remote" <"$fifo" >"$portfile" &
server=$!
exec 3>"$fifo"
rm -f "$fifo"
cleanup() {
  exec 3>&-
  wait "$server" 2>/dev/null || true
  rm -f "$portfile"
}
trap cleanup EXIT
for _ in $(seq 100); do
  [ -s "$portfile" ] && break
  sleep 0.1
done
port=$(head -n1 "$portfile")
[ -n "$port" ] || { echo "the settings server did not start" >&2; exit 1; }
export MW_SETTINGS_URL="http://127.0.0.1:$port"
"$here/run.sh" "$@"
