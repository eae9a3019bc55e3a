#!/usr/bin/env bash
# Runs the Windows program's tests under Wine on a virtual display: the host's unit tests (with
# the WinHTTP client against the local release server of the update tests), then the program
# itself on a PC without the WebView2 runtime, started twice.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build/windows"
export WINEPREFIX="$root/build/wine"
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and Wine would offer to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

if [ ! -f "$WINEPREFIX/.kestrova-ready" ]; then
  echo "Wine 준비 (처음 한 번)"
  wine wineboot -i >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.kestrova-ready"
fi

# The release server of the update tests, with a test CA made on the spot.
mkdir -p "$work/www"
printf '{"version":"1.6.0","notes":"테스트","platforms":{}}\n' >"$work/www/latest.json"
python3 "$root/host/tests/update/release_server.py" "$work/www" "$work/tls" 300 >"$work/server.out" &
pids+=($!)
for _ in $(seq 100); do grep -q '^PORT ' "$work/server.out" 2>/dev/null && break; sleep 0.1; done
port=$(sed -n 's/^PORT //p' "$work/server.out")
[ -n "$port" ] || { echo "release server did not start" >&2; exit 1; }
# By name: Wine's WinHTTP matches the host against the certificate's DNS names only.
export KESTROVA_TEST_SERVER="https://localhost:$port/"
KESTROVA_TEST_CA=$(winepath -w "$work/tls/ca.pem" 2>/dev/null)
export KESTROVA_TEST_CA

echo "== Windows host tests (Wine)"
wine "$out/host_tests_windows.exe" --gtest_brief=1

echo "== Windows program without the WebView2 runtime (Wine)"
bash "$root/scripts/test-windows-program.sh" "$out/kestrova.exe"
