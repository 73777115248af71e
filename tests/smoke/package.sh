#!/usr/bin/env bash
# The Debian package: built by CPack from this build folder, unpacked into a temporary root, its
# desktop entry and AppStream file valid, and the installed game (started the way the menu entry
# starts it) booting headless to the main menu from the installed data, not the source tree's.
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(dirname "$exe")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

command -v cpack >/dev/null || { echo "package: cpack is missing"; exit 77; }
command -v dpkg-deb >/dev/null || { echo "package: dpkg-deb is missing"; exit 77; }

# A package of its own, so a developer's packages in the build folder are left alone.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; echo "package: cpack failed"; exit 1; }
deb=$(ls "$tmp"/pkg/busline_*.deb)
dpkg-deb -I "$deb" >"$tmp/info.txt"
for dep in libsdl2-2.0-0 libbullet fonts-wqy-microhei; do
  grep -q "Depends:.*$dep" "$tmp/info.txt" || { cat "$tmp/info.txt"; echo "package: no dependency on $dep"; exit 1; }
done

root="$tmp/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/busline usr/share/busline/build.json usr/share/applications/busline.desktop \
         usr/share/metainfo/io.github.busline.busline.metainfo.xml \
         usr/share/icons/hicolor/48x48/apps/busline.png usr/share/icons/hicolor/256x256/apps/busline.png \
         usr/share/man/man6/busline.6.gz; do
  [ -e "$root/$f" ] || { echo "package: $f is not in the package"; exit 1; }
done
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.busline.busline.metainfo.xml"
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/busline.desktop"
fi

# Start it as the menu entry does: its Exec line, resolved in the unpacked root's bin folder.
cmd=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/busline.desktop")
[ "$cmd" = "busline" ] || { echo "package: unexpected Exec line '$cmd'"; exit 1; }
cat >"$tmp/boot.jsonl" <<'SCRIPT'
{"boot": true}
{"until": "scene", "is": "MainMenu", "timeout": 5}
SCRIPT
set +e
env -u BUSLINE_ASSETS HOME="$tmp/home" PATH="$root/usr/bin:$PATH" \
  timeout 120 "$cmd" --headless --scenario "$tmp/boot.jsonl" >"$tmp/run.log" 2>&1
status=$?
set -e
[ "$status" -eq 0 ] || { cat "$tmp/run.log"; echo "package: the installed game exited with $status"; exit 1; }
grep -q "game data from $root/usr/share/busline" "$tmp/run.log" ||
  { cat "$tmp/run.log"; echo "package: the installed game did not read the installed data"; exit 1; }
echo "package: passed ($(du -h "$deb" | cut -f1) package)"
