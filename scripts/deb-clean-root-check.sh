#!/usr/bin/env bash
# Installs a Debian package into a clean Debian 12 root, starts the program there under its own X
# server until its window is open, and removes the package again; the machine running the check is
# left as it was. The root is made once with debootstrap from Debian's packages and kept, with the
# packages apt downloads, in build/debian-root, so later runs only unpack them.
#
#   scripts/deb-clean-root-check.sh PACKAGE.deb        (needs root or sudo, and debootstrap)
set -euo pipefail

[ $# -eq 1 ] && [ -f "$1" ] || { echo "usage: $0 PACKAGE.deb" >&2; exit 2; }
if [ "$(id -u)" -ne 0 ]; then exec sudo "$0" "$@"; fi
deb="$(realpath "$1")"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="$root/build/debian-root"
base="$cache/bookworm-base.tar"
archives="$cache/archives"
window_title="원료 장기재고 관리 - Kestrova"

step() { printf '== %s\n' "$*"; }

mirror="$(sed -n 's/^URIs: *\([^ ]*debian\)$/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)"
mirror="${mirror:-http://deb.debian.org/debian}"

mkdir -p "$archives/partial"
if [ ! -f "$base" ]; then
  step "making the clean Debian 12 root (once): debootstrap from $mirror"
  fresh="$(mktemp -d "$cache/base.XXXXXX")"
  debootstrap --variant=minbase bookworm "$fresh" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    { tail -20 "$cache/debootstrap.log" >&2; rm -rf "$fresh"; exit 1; }
  # The X server and the window finder are the test's own tools, not the package's.
  cp /etc/resolv.conf "$fresh/etc/resolv.conf"
  DEBIAN_FRONTEND=noninteractive chroot "$fresh" apt-get install -y -qq --no-install-recommends \
    xvfb xauth xdotool >/dev/null
  chroot "$fresh" apt-get clean
  tar -C "$fresh" -cf "$base.tmp" . && mv "$base.tmp" "$base"
  rm -rf "$fresh"
fi

target="$(mktemp -d /tmp/kestrova-clean-root.XXXXXX)"
cleanup() {
  for mount in var/cache/apt/archives dev/shm dev/pts proc; do
    mountpoint -q "$target/$mount" && umount -l "$target/$mount"
  done
  rm -rf --one-file-system "$target"
}
trap cleanup EXIT
step "unpacking the clean root"
tar -C "$target" -xf "$base"
cp /etc/resolv.conf "$target/etc/resolv.conf"
mount -t proc proc "$target/proc"
mount -t tmpfs -o size=256m shm "$target/dev/shm"
mkdir -p "$target/dev/pts"
mount -t devpts -o newinstance devpts "$target/dev/pts"
mount --bind "$archives" "$target/var/cache/apt/archives"
cp "$deb" "$target/tmp/"
package="/tmp/$(basename "$deb")"
in_root() {
  chroot "$target" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}
# The downloads are kept on this machine, where the root's own "_apt" user has no account.
apt_in_root() { in_root apt-get -o APT::Sandbox::User=root "$@"; }

step "installing $(basename "$deb") with apt"
apt_in_root update -qq
apt_in_root install -y -qq --no-install-recommends "$package" >/dev/null
in_root test -x /usr/bin/kestrova
missing="$(in_root ldd /usr/bin/kestrova | grep 'not found' || true)"
[ -z "$missing" ] || { echo "libraries not found after installing: $missing" >&2; exit 1; }

step "starting the program under Xvfb"
in_root bash -s "$window_title" <<'SH'
set -euo pipefail
title="$1"
export DISPLAY=:71 XDG_RUNTIME_DIR=/tmp/runtime
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.2; done
kestrova >/tmp/kestrova.log 2>&1 &
program=$!
for _ in $(seq 120); do
  if xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1; then
    echo "window open: $title"
    kill "$program"
    wait "$program" 2>/dev/null || true
    exit 0
  fi
  kill -0 "$program" 2>/dev/null || { echo "the program ended:" >&2; cat /tmp/kestrova.log >&2; exit 1; }
  sleep 0.5
done
echo "no window after 60 s:" >&2
cat /tmp/kestrova.log >&2
exit 1
SH

step "removing the package"
files="$(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./|/|p' | grep -v '/$')"
apt_in_root purge -y -qq kestrova >/dev/null
left=""
for file in $files; do [ -e "$target$file" ] && left+=" $file"; done
[ -z "$left" ] || { echo "left behind after removal:$left" >&2; exit 1; }
in_root dpkg-query -W -f='${Status}\n' kestrova 2>/dev/null | grep -q 'install ok' &&
  { echo "kestrova is still installed" >&2; exit 1; }
step "clean: installed, started and removed"
