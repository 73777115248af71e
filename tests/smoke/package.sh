#!/usr/bin/env bash
# The Debian packages as a packager and a player meet them: CPack builds busline and busline-data
# from this build folder; lintian (--pedantic) finds no error and no warning in either; each holds
# what it should (the game in /usr/games, the data in /usr/share/games/busline, no test scene,
# copyright and changelog in both); the menu entry and the AppStream file validate; the manual
# page names every option of `busline --help`; and the unpacked game, started the way the menu
# entry starts it, boots headless to the main menu from the packaged data.
# Without lintian everything else still runs, and the test is then reported skipped (77).
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(dirname "$exe")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "package: $*"; exit 1; }

command -v cpack >/dev/null || { echo "package: cpack is missing; skipped"; exit 77; }
command -v dpkg-deb >/dev/null || { echo "package: dpkg-deb is missing; skipped"; exit 77; }

# Packages of their own, so a developer's packages in the build folder are left alone.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; fail "cpack failed"; }
game=$(ls "$tmp"/pkg/busline_*.deb)
data=$(ls "$tmp"/pkg/busline-data_*_all.deb) || fail "no architecture-independent busline-data package"
version=$(dpkg-deb -f "$game" Version)

# The control fields a distribution reads.
dpkg-deb -f "$game" Depends | tr ',' '\n' | sed 's/^ *//' >"$tmp/depends.txt"
grep -qx "busline-data (= $version)" "$tmp/depends.txt" || { cat "$tmp/depends.txt"; fail "busline does not depend on busline-data (= $version)"; }
for dep in libsdl2-2.0-0 libbullet fonts-wqy-microhei; do
  grep -q "^$dep" "$tmp/depends.txt" || { cat "$tmp/depends.txt"; fail "no dependency on $dep"; }
done
for deb in "$game" "$data"; do
  for field in Maintainer Homepage Section; do
    [ -n "$(dpkg-deb -f "$deb" $field)" ] || fail "$(basename "$deb") has no $field field"
  done
done
[ "$(dpkg-deb -f "$data" Architecture)" = all ] || fail "busline-data is not Architecture: all"

# What each package holds, and what it must not.
root="$tmp/root"
dpkg-deb -x "$game" "$root"
dpkg-deb -c "$game" | awk '{print $6}' >"$tmp/game.list"
dpkg-deb -c "$data" | awk '{print $6}' >"$tmp/data.list"
if grep -q "^./usr/share/games/" "$tmp/game.list"; then fail "busline holds game data; it belongs in busline-data"; fi
if grep -q "^./usr/games/" "$tmp/data.list"; then fail "busline-data holds the executable"; fi
dpkg-deb -x "$data" "$root"
for f in usr/games/busline usr/share/games/busline/build.json usr/share/applications/busline.desktop \
         usr/share/metainfo/io.github.busline.busline.metainfo.xml \
         usr/share/icons/hicolor/48x48/apps/busline.png usr/share/icons/hicolor/256x256/apps/busline.png \
         usr/share/man/man6/busline.6.gz \
         usr/share/doc/busline/copyright usr/share/doc/busline/changelog.gz \
         usr/share/doc/busline-data/copyright usr/share/doc/busline-data/changelog.gz; do
  [ -e "$root/$f" ] || fail "$f is not in the packages"
done
# The shipped scenes are exactly those of the shipped build list: no test scene, no dangling name.
scenes=$root/usr/share/games/busline/scenes
listed=$(grep -o '"[^"]*"' "$root/usr/share/games/busline/build.json" | tr -d '"' | grep -vx scenes | sort)
shipped=$(cd "$scenes" && ls ./*.json | sed 's|^\./||; s|\.json$||' | sort)
[ "$listed" = "$shipped" ] || fail "the build list names $(echo $listed) but the package ships $(echo $shipped)"
for scene in UiTest DataTest; do
  if [ -e "$scenes/$scene.json" ]; then fail "the test scene $scene is in the package"; fi
done

if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/io.github.busline.busline.metainfo.xml"
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/busline.desktop"
fi

# The manual page is this version's, and its OPTIONS section names every option the game takes,
# in both forms where it has two.
zcat "$root/usr/share/man/man6/busline.6.gz" | grep -q '^\.TH BUSLINE 6 .*"busline '"$version"'"' ||
  fail "the manual page does not say busline $version"
zcat "$root/usr/share/man/man6/busline.6.gz" | sed -n '/^\.SH OPTIONS/,/^\.SH KEYS/p' |
  sed 's/\\-/-/g; s/\\&//g; s/\\f[BIR]//g' >"$tmp/page.txt"
"$root/usr/games/busline" --help >"$tmp/help.txt"
options=$(grep -oE '(^| )-(-[a-z][a-z-]*|[a-z])\b' "$tmp/help.txt" | sed 's/^ //' | sort -u)
[ "$(echo "$options" | wc -l)" -gt 20 ] || { cat "$tmp/help.txt"; fail "busline --help lists too few options"; }
for o in $options; do
  grep -qE -- "(^|[ ,])$o( |,|$)" "$tmp/page.txt" || fail "the manual page does not name $o"
done

# Start it as the menu entry does: its Exec line, resolved in the unpacked root's games folder.
cmd=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/busline.desktop")
[ "$cmd" = "busline" ] || fail "unexpected Exec line '$cmd'"
cat >"$tmp/boot.jsonl" <<'SCRIPT'
{"boot": true}
{"until": "scene", "is": "MainMenu", "timeout": 5}
SCRIPT
set +e
env -u BUSLINE_ASSETS HOME="$tmp/home" PATH="$root/usr/games:$PATH" \
  timeout 120 "$cmd" --headless --scenario "$tmp/boot.jsonl" >"$tmp/run.log" 2>&1
status=$?
set -e
[ "$status" -eq 0 ] || { cat "$tmp/run.log"; fail "the installed game exited with $status"; }
grep -q "game data from $root/usr/share/games/busline\$" "$tmp/run.log" ||
  { cat "$tmp/run.log"; fail "the installed game did not read the installed data"; }

sizes="busline $(du -k "$game" | cut -f1) KiB, busline-data $(du -k "$data" | cut -f1) KiB"
if ! command -v lintian >/dev/null; then
  echo "package: lintian is missing (scripts/install-deps.sh --test installs it); the rest passed ($sizes); skipped"
  exit 77
fi
# Errors and warnings fail; the informational tags are printed for whoever reads the log.
lintian --pedantic --display-info --fail-on error,warning "$game" "$data" 2>/dev/null ||
  fail "lintian found errors or warnings (above)"
echo "package: passed ($sizes)"
