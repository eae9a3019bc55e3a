#!/usr/bin/env bash
# Everything the Windows build needs beyond the Linux one, made once and kept in build/:
# the mingw-w64 compiler, Wine, libsodium and GoogleTest cross-built from Debian's own sources,
# and the pinned WebView2 SDK from NuGet, checked against its known hash.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
deps="$root/build/windows-deps"
prefix="$deps/prefix"
webview2_version=1.0.2903.40
webview2_sha256=ef128016dd1e51c59178c827ed5b8aa3322c57afa8675d930f8109505542ad74

packages=(
  g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 xvfb xauth xdotool
  autoconf automake libtool dpkg-dev cmake make python3 openssl
)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
apt_get=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "Windows 빌드용 Debian 패키지 설치: ${missing[*]}"
  "${apt_get[@]}" update -qq
  "${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Source entries are derived from the machine's own Debian entries (same mirror, same suites), so
# the project never names a mirror. Only entries of this release's own suites are copied.
enable_sources() {
  apt-cache showsrc libsodium 2>/dev/null | grep -q '^Package:' && return
  local codename list
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  list=/etc/apt/sources.list.d/kestrova-deb-src.sources
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -e "$f" ] && [ "$f" != "$list" ] || continue
      # One stanza per paragraph; keep those whose suites are this release's, as deb-src.
      awk -v codename="$codename" 'BEGIN { RS = ""; ORS = "\n\n" }
        /(^|\n)Types:[^\n]*deb/ && $0 ~ ("(^|\n)Suites:[ \t]*" codename) {
          sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -e "$f" ] || continue
      awk -v codename="$codename" '$1 == "deb" {
          i = 2; if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
          if ($(i + 1) ~ ("^" codename "($|-)")) {
            printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $i, $(i + 1)
            for (j = i + 2; j <= NF; j++) printf " %s", $j
            printf "\n\n" } }' "$f"
    done
  } | "${sudo_cmd[@]}" tee "$list" >/dev/null
  "${apt_get[@]}" update -qq
}

# Runs a long step quietly; its output is shown only when it fails.
quietly() {
  local log="$deps/$1.log"
  shift
  "$@" >"$log" 2>&1 || { cat "$log" >&2; echo "실패: $* (기록: $log)" >&2; exit 1; }
}

# Unpacks Debian's source of $1 into $deps/src/$1 once.
fetch_source() {
  local package=$1
  [ -d "$deps/src/$package" ] && return
  mkdir -p "$deps/src/download-$package"
  (cd "$deps/src/download-$package" && quietly "source-$package" apt-get source "$package")
  local unpacked
  unpacked=$(find "$deps/src/download-$package" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  mv "$unpacked" "$deps/src/$package"
  rm -rf "$deps/src/download-$package"
}

build_libsodium() {
  [ -f "$prefix/lib/libsodium.a" ] && return
  fetch_source libsodium
  echo "libsodium 교차 빌드 (mingw-w64)"
  (
    cd "$deps/src/libsodium"
    quietly libsodium-autogen ./autogen.sh -s
    quietly libsodium-configure ./configure --host=x86_64-w64-mingw32 --prefix="$prefix" \
      --enable-minimal --disable-shared --enable-static CC=x86_64-w64-mingw32-gcc-posix
    quietly libsodium-make make -j2
    quietly libsodium-install make install
  )
}

build_googletest() {
  [ -f "$prefix/lib/libgtest.a" ] && return
  fetch_source googletest
  echo "GoogleTest 교차 빌드 (mingw-w64)"
  quietly googletest-configure cmake -S "$deps/src/googletest" -B "$deps/googletest-build" \
    -DCMAKE_TOOLCHAIN_FILE="$root/host/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  quietly googletest-build cmake --build "$deps/googletest-build" -j 2
  quietly googletest-install cmake --install "$deps/googletest-build"
}

# The WebView2 SDK comes only from NuGet: restored by a project that builds nothing, then checked.
fetch_webview2() {
  local package="$root/build/nuget/microsoft.web.webview2/$webview2_version"
  local nupkg="$package/microsoft.web.webview2.$webview2_version.nupkg"
  if [ ! -f "$nupkg" ]; then
    command -v dotnet >/dev/null || { echo "dotnet(.NET SDK)이 없어 WebView2 SDK를 받을 수 없습니다." >&2; exit 1; }
    echo "WebView2 SDK $webview2_version 받기 (NuGet)"
    local framework
    framework="net$(dotnet --version | cut -d. -f1).0"
    DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 dotnet restore "$root/scripts/webview2-sdk.proj" \
      --packages "$root/build/nuget" -p:WebView2Version="$webview2_version" \
      -p:TargetFramework="$framework" \
      -p:BaseIntermediateOutputPath="$root/build/nuget-obj/" --verbosity quiet
  fi
  echo "$webview2_sha256  $nupkg" | sha256sum --check --quiet ||
    { echo "WebView2 SDK 파일이 예상과 다릅니다: $nupkg" >&2; exit 1; }
  ln -sfn "$package/build/native" "$deps/webview2"
}

# nlohmann-json is header-only: the mingw build sees Debian's copy, and nothing else of /usr/include.
link_json() {
  mkdir -p "$prefix/include"
  ln -sfn /usr/include/nlohmann "$prefix/include/nlohmann"
}

install_packages
enable_sources
mkdir -p "$deps/src" "$prefix"
build_libsodium
build_googletest
fetch_webview2
link_json
