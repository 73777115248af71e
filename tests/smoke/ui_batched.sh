#!/usr/bin/env bash
# The UI drawn in few batches (small pictures in an atlas page, texts in the text renderer's
# pages, pieces moved to an earlier batch of their kind) paints the picture that drawing every
# piece in list order from its own texture paints (BUSLINE_UI=ordered): the main menu, a level's
# briefing in English and in Chinese, and the driving HUD with its mini-map. Skipped (77) where
# Xvfb is missing.
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_env.bash"
export SDL_AUDIODRIVER=dummy

cat >"$tmp/ui.jsonl" <<'JSONL'
{"boot": true}
{"until": "scene", "is": "MainMenu", "timeout": 10}
{"run": 1.0}
{"screenshot": "menu.png"}
{"prefs": {"FreeMode": 0, "CurrentLevel": 1, "SelectedControls": 1, "lang": "en"}}
{"load": "GamePlay"}
{"run": 1.0}
{"screenshot": "briefing.png"}
{"click_op": "GameplayScript.okButtonClicked"}
{"run": 3.0}
{"screenshot": "hud.png"}
{"prefs": {"lang": "zh"}}
{"load": "GamePlay"}
{"run": 1.0}
{"screenshot": "briefing_zh.png"}
JSONL
for mode in batched ordered; do
  mkdir -p "$tmp/$mode"
  (cd "$tmp/$mode" && BUSLINE_UI=$mode "$exe" --scenario ../ui.jsonl --prefs "$tmp/$mode.json" \
     --width 1280 --height 720) >"$tmp/$mode.log" 2>&1 ||
    { cat "$tmp/$mode.log"; echo "ui batched smoke test: the $mode run failed"; exit 1; }
done
for shot in menu briefing hud briefing_zh; do
  python3 "$here/png_check.py" "$tmp/batched/$shot.png" 1280 720
  python3 "$here/png_same.py" "$tmp/ordered/$shot.png" "$tmp/batched/$shot.png"
done
echo "ui batched smoke test: passed"
