#!/usr/bin/env bash
# A fresh install: the game started under a new, empty HOME with no XDG_* variables puts the
# player's options in ~/.config/busline/options.json, their progress in
# ~/.local/share/busline/progress.json and the log in ~/.local/state/busline/busline.log, the
# settings folders made private (0700). Skipped (77) where Xvfb is missing.
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_env.bash"
export SDL_AUDIODRIVER=dummy
fail() { echo "fresh home: $*"; exit 1; }
home=$tmp/home
mkdir "$home"

# The player's first start: the menu comes up, the music is switched off, the game is closed.
cat >"$tmp/menu.jsonl" <<'JSONL'
{"boot": true}
{"until": "scene", "is": "MainMenu", "timeout": 120}
{"call": "@MainMenuScript", "op": "musicFunction"}
{"run": 2}
{"expect": {"prefs:Music": 0}}
JSONL
(cd "$tmp" && env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME HOME="$home" \
  "$exe" --scenario menu.jsonl) >"$tmp/out.log" 2>&1 || { cat "$tmp/out.log"; fail "the run failed"; }

options=$home/.config/busline/options.json
progress=$home/.local/share/busline/progress.json
log=$home/.local/state/busline/busline.log
for f in "$options" "$progress" "$log"; do
  [ -s "$f" ] || { find "$home" | sort; cat "$tmp/out.log"; fail "no $f"; }
done
[ ! -e "$home/.local/share/busline/prefs.json" ] || fail "the one settings file of earlier versions was written"
# (~/.local itself may come first from the log, which makes its folders as usual.)
for d in .config .config/busline .local/share .local/share/busline; do
  [ "$(stat -c %a "$home/$d")" = 700 ] || fail "~/$d has mode $(stat -c %a "$home/$d"), not 700"
done
grep -q "scene 'MainMenu' loaded" "$log" || { cat "$log"; fail "the log misses the menu"; }

# What the start wrote is in its own file: the music switch and the language with the
# options, the menu's count of starts with the progress; no key in both.
python3 - "$options" "$progress" <<'PY' || fail "a key landed in the wrong file"
import json, sys
def keys(path):
    doc = json.load(open(path))
    return {k: v for s in ("int", "float", "string") for k, v in doc.get(s, {}).items()}
options, progress = keys(sys.argv[1]), keys(sys.argv[2])
print("options:", sorted(options))
print("progress:", sorted(progress))
ok = options.get("Music") == 0 and "lang" in options and "ShowRateDialog" in progress
ok = ok and not (set(options) & set(progress)) and "Music" not in progress
sys.exit(0 if ok else 1)
PY
echo "fresh home: passed"
