#!/usr/bin/env bash
# Packs the Linux program into a Debian package: the program in /usr/bin, the Korean menu entry,
# the icons and a manual page. Depends lists exactly the packages of the libraries the program links, as dpkg-shlibdeps
# finds them on this Debian 12 machine.
#
#   scripts/package-deb.sh PROGRAM VERSION OUT_DIR    (prints the path of the .deb)
set -euo pipefail

[ $# -eq 3 ] || { echo "usage: $0 PROGRAM VERSION OUT_DIR" >&2; exit 2; }
program="$1"
version="$2"
out="$3"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ -x "$program" ] || { echo "package-deb: $program is not an executable" >&2; exit 1; }
# Debian sorts "~" before the release itself, as semantic versions sort a pre-release.
deb_version="${version/-/\~}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
stage="$work/stage"
doc="$stage/usr/share/doc/kestrova"
install -d "$stage/DEBIAN" "$stage/usr/bin" "$stage/usr/share/applications" "$doc"
install -m 0755 --strip "$program" "$stage/usr/bin/kestrova"
install -m 0644 "$root/packaging/linux/com.kestrova.app.desktop" "$stage/usr/share/applications/"
for icon in 32x32:32x32.png 128x128:128x128.png 256x256:128x128@2x.png; do
  dir="$stage/usr/share/icons/hicolor/${icon%%:*}/apps"
  install -d "$dir"
  install -m 0644 "$root/icons/${icon#*:}" "$dir/com.kestrova.app.png"
done
install -m 0644 "$root/packaging/linux/copyright" "$doc/copyright"
install -d "$stage/usr/share/man/man1"
gzip -9n <"$root/packaging/linux/kestrova.1" >"$stage/usr/share/man/man1/kestrova.1.gz"
printf 'kestrova (%s) stable; urgency=medium\n\n  * Release %s.\n\n -- Kestrova <releases@kestrova.invalid>  %s\n' \
  "$deb_version" "$version" "$(date -R)" | gzip -9n >"$doc/changelog.gz"

# dpkg-shlibdeps reads the package list of a source tree; a one-package stand-in serves.
mkdir -p "$work/src/debian"
printf 'Source: kestrova\n\nPackage: kestrova\nArchitecture: amd64\n' >"$work/src/debian/control"
depends="$(cd "$work/src" && dpkg-shlibdeps -O "$stage/usr/bin/kestrova" | sed -n 's/^shlibs:Depends=//p')"
[ -n "$depends" ] || { echo "package-deb: dpkg-shlibdeps found no libraries" >&2; exit 1; }

cat >"$stage/DEBIAN/control" <<EOF
Package: kestrova
Version: $deb_version
Architecture: amd64
Maintainer: Kestrova <releases@kestrova.invalid>
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $depends
Section: misc
Priority: optional
Description: raw-material long-term stock management (원료 장기재고 관리)
 Loads the month's stock list from a spreadsheet or a pasted table, ages
 every Lot by its receipt date and shows where the long-term stock sits,
 how it changed against another month and which disposal plan each Lot has.
 All data stays in the user's own data folder.
EOF
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
chmod 0644 "$stage/DEBIAN/md5sums" "$stage/DEBIAN/control"

mkdir -p "$out"
deb="$out/kestrova_${deb_version}_amd64.deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb.tmp" >/dev/null
mv -f "$deb.tmp" "$deb"
echo "$deb"
