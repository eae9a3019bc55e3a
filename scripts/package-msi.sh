#!/usr/bin/env bash
# Packs the Windows program into a per-user Windows Installer package (.msi) with Debian's wixl:
# kestrova.exe and every DLL beside it go into the user's local programs folder, with a Start-menu
# entry and an entry in the installed-programs list.
#
#   scripts/package-msi.sh PROGRAM_EXE VERSION OUT_FILE
set -euo pipefail

[ $# -eq 3 ] || { echo "usage: $0 PROGRAM_EXE VERSION OUT_FILE" >&2; exit 2; }
exe="$1"
version="$2"
out="$3"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ -f "$exe" ] || { echo "package-msi: $exe not found" >&2; exit 1; }
[ "$(basename "$exe")" = kestrova.exe ] || { echo "package-msi: $exe must be named kestrova.exe" >&2; exit 1; }
# Windows Installer compares only major.minor.build; a pre-release installs as its release number.
msi_version="${version%%-*}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# wixl looks up every source file beside the .wxs files, by a relative name.
cp "$root/packaging/windows/kestrova.wxs" "$work/"
ln -s "$(realpath "$exe")" "$work/kestrova.exe"
ln -s "$root/icons/icon.ico" "$work/icon.ico"
libraries=()
for dll in "$(dirname "$exe")"/*.[dD][lL][lL]; do
  [ -e "$dll" ] || continue
  ln -s "$(realpath "$dll")" "$work/$(basename "$dll")"
  libraries+=("$(basename "$dll")")
done

# The libraries the program loads from its own folder, each in a component whose id stays the same
# from release to release.
python3 - "${libraries[@]}" >"$work/libraries.wxs" <<'PY'
import sys, uuid
from xml.sax.saxutils import quoteattr

namespace = uuid.UUID("5b0e7c1a-3f4d-4e8b-9a62-1c7d2e9f4a30")
print('<?xml version="1.0" encoding="utf-8"?>')
print('<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi"><Fragment>')
print('<ComponentGroup Id="ProgramLibraries" Directory="INSTALLDIR">')
for i, name in enumerate(sorted(sys.argv[1:])):
    guid = str(uuid.uuid5(namespace, name.lower())).upper()
    print(f'<Component Id="Library{i}" Guid="{guid}">')
    print(f'<File Id="LibraryFile{i}" Name={quoteattr(name)} Source={quoteattr(name)}/>')
    print(f'<RegistryValue Root="HKCU" Key="Software\\Kestrova\\Libraries" Name={quoteattr(name)}'
          ' Type="integer" Value="1" KeyPath="yes"/>')
    print('</Component>')
print('</ComponentGroup></Fragment></Wix>')
PY

mkdir -p "$(dirname "$out")"
out="$(realpath "$out")"
(cd "$work" && wixl --arch x64 -o "$out.tmp" -D Version="$version" -D MsiVersion="$msi_version" \
  kestrova.wxs libraries.wxs)

# The Korean names go in with msitools, in the Korean code page, after wixl has dropped them.
printf '\n\n949\t_ForceCodepage\n' >"$work/codepage.idt"
msibuild "$out.tmp" -i "$work/codepage.idt"
msibuild "$out.tmp" -q "UPDATE \`Property\` SET \`Value\` = '원료 장기재고 관리 - Kestrova' WHERE \`Property\` = 'ProductName'"
msibuild "$out.tmp" -q "UPDATE \`Shortcut\` SET \`Name\` = 'kestrova|원료 장기재고 관리', \`Description\` = '원료 장기재고 관리 프로그램' WHERE \`Shortcut\` = 'StartMenuShortcut'"
mv -f "$out.tmp" "$out"
