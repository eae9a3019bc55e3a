#!/usr/bin/env bash
# Builds a signed release of the program for both platforms into a folder that is published by
# copying it to the update server as it is: the Windows installer (.msi), the Debian package (.deb),
# the portable Linux executable, a minisign signature for each, latest.json and previous.json with
# one entry per platform, and index.html, the download page that the program opens in the browser.
#
#   scripts/release.sh --key ~/keys/kestrova.key --url https://releases.example.com/kestrova
#
# Options (each may also come from the environment variable in brackets):
#   --key FILE         minisign secret key (KESTROVA_SIGNING_KEY); it must lie outside the repository
#   --url URL          https address of the published folder (KESTROVA_RELEASE_URL)
#   --windows-exe FILE pack this Windows program (with the DLLs beside it) instead of building the
#                      release's own; for tests that pack a stand-in (KESTROVA_WINDOWS_EXE)
#   --out DIR          release folder (KESTROVA_RELEASE_DIR, default build/release)
#   --version X        version of this release build only (KESTROVA_VERSION, default package.json's)
#   --notes TEXT       release notes (KESTROVA_RELEASE_NOTES)
#   --build-dir DIR    build folder of the Linux program (default build/release-host)
#   --windows-build-dir DIR  build folder of the Windows program (default build/release-windows)
#   -- ARGS...         further arguments for the CMake configuration of the Linux program
#                      (-DNAME=VALUE)
#
# Both programs are built with this release's version, its public key and its manifest address,
# so each verifies the updates of this release folder.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
key="${KESTROVA_SIGNING_KEY:-}"
url="${KESTROVA_RELEASE_URL:-}"
windows_exe="${KESTROVA_WINDOWS_EXE:-}"
out="${KESTROVA_RELEASE_DIR:-$root/build/release}"
version="${KESTROVA_VERSION:-}"
notes="${KESTROVA_RELEASE_NOTES:-}"
build_dir="$root/build/release-host"
windows_build_dir="$root/build/release-windows"
cmake_args=()

fail() {
  echo "release: $*" >&2
  exit 1
}

while [ $# -gt 0 ]; do
  case "$1" in
    --key) key="$2"; shift 2 ;;
    --url) url="$2"; shift 2 ;;
    --windows-exe) windows_exe="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --version) version="$2"; shift 2 ;;
    --notes) notes="$2"; shift 2 ;;
    --build-dir) build_dir="$2"; shift 2 ;;
    --windows-build-dir) windows_build_dir="$2"; shift 2 ;;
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
[ -z "$windows_exe" ] || [ -f "$windows_exe" ] || fail "Windows program $windows_exe not found"
if [ -z "$version" ]; then
  version="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["version"])' "$root/package.json")"
fi
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+(-[0-9A-Za-z.-]+)?$ ]] || fail "bad version $version"
[ "$(uname -m)" = x86_64 ] || fail "this machine builds only the x86_64 programs"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The public half goes into the build; a secret key with a password asks for it here.
minisign -R -s "$key" -p "$work/key.pub" >/dev/null
public_key="$(base64 -w0 "$work/key.pub")"

# The interface is built for this release alone, so a --version here leaves package.json and the
# everyday build as they are.
make -C "$root" -s node_modules/.install-stamp
(cd "$root" && VITE_KESTROVA_VERSION="$version" npx vite build --logLevel error \
  --outDir "$build_dir/dist" --emptyOutDir)
release_config=(-DCMAKE_BUILD_TYPE=Release -DKESTROVA_RELEASE_VERSION="$version"
  -DKESTROVA_UPDATER_PUBKEY="$public_key" -DKESTROVA_DEFAULT_UPDATE_URL="$url/latest.json"
  -DKESTROVA_DIST_DIR="$build_dir/dist")
cmake -S "$root/host" -B "$build_dir" "${release_config[@]}" "${cmake_args[@]}" >/dev/null
cmake --build "$build_dir" -j 2 --target kestrova -- --no-print-directory >/dev/null

if [ -z "$windows_exe" ]; then
  make -C "$root" -s build/windows-deps/.ready
  cmake -S "$root/host" -B "$windows_build_dir" \
    -DCMAKE_TOOLCHAIN_FILE="$root/host/cmake/mingw-w64.cmake" "${release_config[@]}" >/dev/null
  cmake --build "$windows_build_dir" -j 2 --target kestrova -- --no-print-directory >/dev/null
  windows_exe="$windows_build_dir/kestrova.exe"
fi

mkdir -p "$out"
linux_name="kestrova-$version-linux-x86_64"
windows_name="kestrova-$version-windows-x86_64.msi"
install -m 0755 "$build_dir/kestrova" "$out/$linux_name.tmp"
mv -f "$out/$linux_name.tmp" "$out/$linux_name"
bash "$root/scripts/package-msi.sh" "$windows_exe" "$version" "$out/$windows_name"
deb_name="$(basename "$(bash "$root/scripts/package-deb.sh" "$build_dir/kestrova" "$version" "$out")")"

for name in "$linux_name" "$windows_name" "$deb_name"; do
  minisign -S -s "$key" -m "$out/$name" -x "$out/$name.minisig" -t "kestrova $version $name" >/dev/null
  minisign -V -q -p "$work/key.pub" -m "$out/$name" -x "$out/$name.minisig"
done

# The release being replaced stays available for going back.
if [ -f "$out/latest.json" ]; then
  old_version="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["version"])' \
    "$out/latest.json")"
  if [ "$old_version" != "$version" ]; then
    mv -f "$out/latest.json" "$out/previous.json"
  fi
fi

python3 - "$out" "$version" "$notes" "$url" "$linux_name" "$windows_name" "$deb_name" <<'PY'
import base64, datetime, html, json, os, sys

out, version, notes, url, linux_name, windows_name, deb_name = sys.argv[1:]


def signature(name):
    with open(os.path.join(out, name + ".minisig"), "rb") as f:
        return base64.b64encode(f.read()).decode()


def write(name, text):
    path = os.path.join(out, name)
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


manifest = {
    "version": version,
    "notes": notes,
    "pub_date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ"),
    "platforms": {
        target: {"url": f"{url}/{name}", "signature": signature(name)}
        for target, name in (("windows-x86_64", windows_name), ("linux-x86_64", linux_name))
    },
}
write("latest.json", json.dumps(manifest, ensure_ascii=False, indent=2) + "\n")

link = lambda name: f'<a href="{html.escape(name)}">{html.escape(name)}</a>'
write("index.html", f"""<!doctype html>
<html lang="ko">
<meta charset="utf-8">
<title>원료 장기재고 관리 - Kestrova v{html.escape(version)} 내려받기</title>
<h1>원료 장기재고 관리 - Kestrova v{html.escape(version)}</h1>
<h2>Windows</h2>
<p>설치 파일: {link(windows_name)}</p>
<p>내려받아 실행하면 관리자 권한 없이 설치됩니다. 이전 버전은 새 버전으로 바뀌고 데이터는 그대로 유지됩니다.</p>
<h2>Linux (Debian 12)</h2>
<p>설치 파일: {link(deb_name)}</p>
<p>내려받은 뒤 <code>sudo apt install ./{html.escape(deb_name)}</code> 명령으로 설치합니다.
설치 없이 쓰려면 실행 파일 {link(linux_name)}을 내려받아 실행 권한을 주고 실행합니다.</p>
<p>각 파일의 서명(.minisig)은 minisign으로 확인할 수 있습니다.</p>
{f"<h2>변경 내용</h2><pre>{html.escape(notes)}</pre>" if notes else ""}
</html>
""")
PY

echo "release $version in $out: copy the folder to $url/"
