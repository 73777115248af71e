#!/usr/bin/env bash
# The one settings file of earlier versions, $XDG_DATA_HOME/busline/prefs.json, moves over at
# the first start: every value lands in the options or the progress file, the old file is kept
# as prefs.json.migrated, and the next start moves nothing again.
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "move over: $*"; exit 1; }
home=$tmp/home
data=$home/.local/share/busline
mkdir -p "$data"
old=$data/prefs.json
cat >"$old" <<'JSON'
{
  "format": 1,
  "int": {"XP": 2147483647, "TotalLevelsUnlocked": 25, "Selected Bus": 3, "Bus1": 1, "Bus4": 1,
          "scene3Stars": 2, "ConsentValue": 2, "LastReward": 4, "DebugTime": -2147483648,
          "Music": 0, "Sound": 1, "Fullscreen": 1, "WindowWidth": 1600, "WindowX": -1280,
          "SelectedControls": 2},
  "float": {"CarSpeed": 0.1, "MusicVolume": 0.25, "SoundVolume": 0, "PadDeadZone": 0.3},
  "string": {"lang": "en", "ChosenLang": "en", "Quality": "Low", "Edition": "desktop",
             "Keys.Accelerate": "I,PadA", "Keys.Horn": "", "NextScene": "MainMenu",
             "LastRewardTime": "2026-12-23T11:42:21.1234567+00:00", "Route": "中文 \"🚌\""}
}
JSON
cp "$old" "$tmp/original.json"
run() {
  env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME HOME="$home" \
    "$exe" --headless --frames 1 >"$tmp/$1.log" 2>&1 || { cat "$tmp/$1.log"; fail "the $1 start failed"; }
}
run first
grep -q "settings: moved 15 options to $home/.config/busline/options.json and 13 other keys to $data/progress.json" "$tmp/first.log" \
  || { cat "$tmp/first.log"; fail "the first start did not say what it moved"; }
[ ! -e "$old" ] || fail "prefs.json is still there"
cmp -s "$old.migrated" "$tmp/original.json" || fail "prefs.json.migrated is not the old file as it was"

check() {
  python3 - "$tmp/original.json" "$home/.config/busline/options.json" "$data/progress.json" <<'PY'
import json, sys
def entries(path):
    doc = json.load(open(path))
    return {(s, k): v for s in ("int", "float", "string") for k, v in doc.get(s, {}).items()}
original, options, progress = (entries(p) for p in sys.argv[1:])
options_keys = {"Music", "Sound", "Fullscreen", "WindowWidth", "WindowX", "SelectedControls",
                "MusicVolume", "SoundVolume", "PadDeadZone", "lang", "ChosenLang", "Quality",
                "Edition", "Keys.Accelerate", "Keys.Horn"}
bad = []
for (section, key), value in original.items():
    half, other = (options, progress) if key in options_keys else (progress, options)
    if half.get((section, key)) != value:
        bad.append(f"{section} {key!r}: {half.get((section, key))!r}, was {value!r}")
    if (section, key) in other:
        bad.append(f"{section} {key!r} is in the wrong file too")
extra = (set(options) | set(progress)) - set(original)
if extra:
    bad.append(f"keys the old file did not have: {sorted(extra)}")
print("\n".join(bad))
sys.exit(1 if bad else 0)
PY
}
check || fail "a value did not move over as it was"

run second
! grep -q "settings: moved" "$tmp/second.log" || { cat "$tmp/second.log"; fail "the second start moved the settings again"; }
[ ! -e "$old" ] || fail "the second start wrote prefs.json"
check || fail "the second start changed a value"
echo "move over: passed"
