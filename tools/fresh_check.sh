#!/usr/bin/env bash
# ./mw fresh-check: runs ./mw test on the current commit inside a fresh minimal Debian 12 root,
# with an empty environment, as a new user's machine would. Needs root and debootstrap.
# The minbase root is built once and kept as build/fresh/bookworm-minbase.tar; every run unpacks
# a new copy of it and removes it afterwards.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
FRESH=$ROOT/build/fresh
TARBALL=$FRESH/bookworm-minbase.tar
MIRROR=${MW_FRESH_MIRROR:-http://deb.debian.org/debian}
SECURITY=${MW_FRESH_SECURITY:-http://deb.debian.org/debian-security}
COMMIT=$(git rev-parse HEAD)

[ "$(id -u)" = 0 ] || { echo "fresh-check: needs root (debootstrap, chroot and mounts)" >&2; exit 1; }
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  echo "fresh-check: note: uncommitted changes are not checked, only commit ${COMMIT:0:12}"
mkdir -p "$FRESH"

if [ ! -f "$TARBALL" ]; then
  echo "fresh-check: building a minimal bookworm root (once; kept as $TARBALL)"
  stage=$(mktemp -d "$FRESH/stage.XXXXXX")
  debootstrap --variant=minbase --include=git,ca-certificates bookworm "$stage" "$MIRROR" >"$FRESH/debootstrap.log" 2>&1 ||
    { echo "fresh-check: debootstrap failed (see $FRESH/debootstrap.log)" >&2; rm -rf "$stage"; exit 1; }
  # The suites a Debian 12 installation has by default, beside the release itself.
  cat >"$stage/etc/apt/sources.list" <<EOF
deb $MIRROR bookworm main
deb $MIRROR bookworm-updates main
deb $SECURITY bookworm-security main
EOF
  chroot "$stage" apt-get clean
  tar -C "$stage" -cf "$TARBALL.part" . && mv "$TARBALL.part" "$TARBALL"
  rm -rf "$stage"
fi

root=$(mktemp -d "$FRESH/root.XXXXXX")
mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
tar -C "$root" -xf "$TARBALL"
cp /etc/resolv.conf "$root/etc/resolv.conf"
for m in proc sys dev dev/pts; do
  mkdir -p "$root/$m"
  case $m in
    proc) mount -t proc proc "$root/proc" ;;
    sys) mount -t sysfs sysfs "$root/sys" ;;
    dev) mount --bind /dev "$root/dev" ;;
    dev/pts) mount -t devpts devpts "$root/dev/pts" ;;
  esac
  mounted+=("$root/$m")
done
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm" && mounted+=("$root/dev/shm")  # Chromium's shared memory
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp" && mounted+=("$root/tmp")

git clone -q --no-local "$ROOT" "$root/root/mindweave"
git -C "$root/root/mindweave" checkout -q "$COMMIT"

chroot "$root" dpkg-query -W -f='${Package}\n' | sort >"$FRESH/packages-before.txt"
echo "fresh-check: ./mw test of ${COMMIT:0:12} in a fresh bookworm root, empty environment"
start=$(date +%s)
set +e
chroot "$root" /usr/bin/env -i /bin/bash -lc 'cd /root/mindweave && ./mw test' >"$FRESH/test.log" 2>&1
rc=$?
set -e
secs=$(($(date +%s) - start))
chroot "$root" dpkg-query -W -f='${Package}\n' | sort >"$FRESH/packages-after.txt"
installed=$(comm -13 "$FRESH/packages-before.txt" "$FRESH/packages-after.txt")

echo "fresh-check: packages ./mw installed ($(printf '%s\n' "$installed" | grep -c .)):"
printf '%s\n' "$installed" | grep -E '^(cmake|ninja-build|g\+\+|clang|lld|libc\+\+|wasi-libc|chromium|nodejs|binaryen|libsdl2|libgtest|libbenchmark|libcurl|nlohmann|libfast|wordnet|wbritish|xvfb|debootstrap)' |
  tr '\n' ' ' | fold -s -w 100 | sed 's/^/  /'
echo
echo "fresh-check: versions: $(chroot "$root" node --version 2>/dev/null | sed 's/^/node /'), $(chroot "$root" chromium --version 2>/dev/null)"
grep -E 'Test #.*web_browser|tests passed|tests failed|crash_trials: [0-9]+ trials \(' "$FRESH/test.log" | sed 's/\.\.\.\.*/ /; s/^/  /' || true
echo "fresh-check: ./mw test exited $rc after ${secs} s (log: $FRESH/test.log)"
exit $rc
