#!/usr/bin/env bash
# The Windows program under Wine, which has no WebView2 runtime: the first start must say so in a
# Korean message box and end with a non-zero code without touching the data; a second start while
# the box is open must hand over to the first and end at once.
# Usage: test-windows-program.sh build/windows/kestrova.exe (WINEPREFIX set, on an X display)
set -euo pipefail

program=$1
title="원료 장기재고 관리 - Kestrova"
users="$WINEPREFIX/drive_c/users/$(id -un)"
data="$users/AppData/Roaming/com.kestrova.app/data"
fail() { echo "FAILED: $*" >&2; exit 1; }

# A user with data: none of it may change.
mkdir -p "$data"
printf '{"displayUnit":"t"}' >"$data/settings.json"
before=$(cd "$users" && find AppData -path '*com.kestrova.app*' -printf '%p %s %T@\n' | sort)

# Wine's message-box trace carries the box's text (its controls are no X windows to read).
log=$(mktemp)
trap 'rm -f "$log"' EXIT
WINEDEBUG=-all,trace+msgbox wine "$program" >/dev/null 2>"$log" &
first=$!
box=""
for _ in $(seq 300); do
  box=$(xdotool search --onlyvisible --name "Kestrova" 2>/dev/null | head -n 1) && [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "no message box appeared"
[ "$(xdotool getwindowname "$box")" = "$title" ] || fail "box title: $(xdotool getwindowname "$box")"

text=$(python3 -c '
import re, sys
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    found = re.search(r"MSGBOX_OnInit L\"(.*)", line)
    if found:
        print(re.sub(r"\\([0-9a-f]{4})", lambda m: chr(int(m.group(1), 16)), found.group(1)))
' "$log")
grep -q "WebView2 런타임이 필요합니다" <<<"$text" || fail "box text: $text"
echo "message box: $title: ${text%%\\n*}"

set +e
timeout 60 wine "$program" >/dev/null 2>&1
second_code=$?
set -e
[ "$second_code" -eq 0 ] || fail "second start ended with $second_code"
[ "$(xdotool search --onlyvisible --name "Kestrova" | wc -l)" -eq 1 ] || fail "a second window opened"
echo "second start: handed over, exit code 0"

# "No": the download page stays closed.
xdotool windowfocus --sync "$box"
xdotool key Tab Return
set +e
wait "$first"
first_code=$?
set -e
[ "$first_code" -ne 0 ] || fail "the first start ended with 0"
echo "first start: exit code $first_code"

after=$(cd "$users" && find AppData -path '*com.kestrova.app*' -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "files changed: $(diff <(echo "$before") <(echo "$after"))"
echo "data folder untouched"
