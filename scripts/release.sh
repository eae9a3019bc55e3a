#!/usr/bin/env bash
# Builds a signed release of the program into a folder that is published by copying it to the
# update server as it is: the executable, its minisign signature, latest.json and previous.json.
#
#   scripts/release.sh --key ~/keys/kestrova.key --url https://releases.example.com/kestrova
#
# Options (each may also come from the environment variable in brackets):
#   --key FILE      minisign secret key (KESTROVA_SIGNING_KEY); it must lie outside the repository
#   --url URL       https address of the published folder (KESTROVA_RELEASE_URL)
#   --out DIR       release folder (KESTROVA_RELEASE_DIR, default build/release)
#   --version X     version to build (KESTROVA_VERSION, default the version in host/CMakeLists.txt)
#   --notes TEXT    release notes (KESTROVA_RELEASE_NOTES)
#   --build-dir DIR CMake build folder (default build/release-host)
#   -- ARGS...      further arguments for the CMake configuration (-DNAME=VALUE)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
key="${KESTROVA_SIGNING_KEY:-}"
url="${KESTROVA_RELEASE_URL:-}"
out="${KESTROVA_RELEASE_DIR:-$root/build/release}"
version="${KESTROVA_VERSION:-}"
notes="${KESTROVA_RELEASE_NOTES:-}"
build_dir="$root/build/release-host"
cmake_args=()
target="linux-x86_64"

fail() {
  echo "release: $*" >&2
  exit 1
}

while [ $# -gt 0 ]; do
  case "$1" in
    --key) key="$2"; shift 2 ;;
    --url) url="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --version) version="$2"; shift 2 ;;
    --notes) notes="$2"; shift 2 ;;
    --build-dir) build_dir="$2"; shift 2 ;;
    --) shift; cmake_args=("$@"); break ;;
    *) fail "unknown option $1 (see the head of $0)" ;;
  esac
done

[ -n "$key" ] || fail "no signing key: pass --key or set KESTROVA_SIGNING_KEY"
[ -f "$key" ] || fail "signing key $key not found"
key="$(cd "$(dirname "$key")" && pwd)/$(basename "$key")"
case "$key" in
  "$root"/*) fail "the secret key must not lie inside the repository ($key)" ;;
esac
[[ "$url" =~ ^https://[^/]+ ]] || fail "--url must be the https address of the published folder"
url="${url%/}"
if [ -z "$version" ]; then
  version="$(sed -n 's/^project(kestrova VERSION \([^ ]*\).*/\1/p' "$root/host/CMakeLists.txt")"
fi
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+(-[0-9A-Za-z.-]+)?$ ]] || fail "bad version $version"
[ "$(uname -m)" = x86_64 ] || fail "this machine builds only $target"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The public half goes into the build; a secret key with a password asks for it here.
minisign -R -s "$key" -p "$work/key.pub" >/dev/null
public_key="$(base64 -w0 "$work/key.pub")"

make -C "$root" -s dist/index.html
cmake -S "$root/host" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release \
  -DKESTROVA_VERSION="$version" -DKESTROVA_UPDATER_PUBKEY="$public_key" \
  -DKESTROVA_DEFAULT_UPDATE_URL="$url/latest.json" "${cmake_args[@]}" >/dev/null
cmake --build "$build_dir" -j 2 --target kestrova -- --no-print-directory >/dev/null

mkdir -p "$out"
name="kestrova-$version-$target"
install -m 0755 "$build_dir/kestrova" "$out/$name.tmp"
mv -f "$out/$name.tmp" "$out/$name"
minisign -S -s "$key" -m "$out/$name" -x "$out/$name.minisig" \
  -t "kestrova $version $target" >/dev/null
minisign -V -q -p "$work/key.pub" -m "$out/$name" -x "$out/$name.minisig"

# The release being replaced stays available for going back.
if [ -f "$out/latest.json" ]; then
  old_version="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["version"])' \
    "$out/latest.json")"
  if [ "$old_version" != "$version" ]; then
    mv -f "$out/latest.json" "$out/previous.json"
  fi
fi

python3 - "$out/latest.json" "$version" "$notes" "$target" "$url/$name" \
  "$(base64 -w0 "$out/$name.minisig")" <<'PY'
import datetime, json, os, sys
path, version, notes, target, url, signature = sys.argv[1:]
manifest = {
    "version": version,
    "notes": notes,
    "pub_date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ"),
    "platforms": {target: {"url": url, "signature": signature}},
}
with open(path + ".tmp", "w", encoding="utf-8") as f:
    json.dump(manifest, f, ensure_ascii=False, indent=2)
    f.write("\n")
os.replace(path + ".tmp", path)
PY

echo "release $version ($target) in $out: copy the folder to $url/"
