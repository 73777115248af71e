#!/usr/bin/env bash
# A picture of 16384 x 16384 pixels in a small file (zeros compress a thousandfold) in place of
# the menu's button picture. The windowed game refuses it from its header, naming it, before a
# pixel is decoded, and plays on with its usual memory; decoding it used to take over 2 GB.
# Skipped (77) where Xvfb is missing.
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
assets=$(cd "$here/../../assets" && pwd)
source "$here/xvfb_env.bash"
export SDL_AUDIODRIVER=dummy
command -v /usr/bin/time >/dev/null || { echo "picture bomb: no /usr/bin/time; skipped"; exit 77; }

# The shipped assets as links, with sprites/ui/button.png replaced by the bomb.
mkdir -p "$tmp/a/sprites/ui"
for e in "$assets"/*; do [ "$(basename "$e")" = sprites ] || ln -s "$e" "$tmp/a/"; done
for e in "$assets"/sprites/*; do [ "$(basename "$e")" = ui ] || ln -s "$e" "$tmp/a/sprites/"; done
for e in "$assets"/sprites/ui/*; do ln -s "$e" "$tmp/a/sprites/ui/"; done
rm "$tmp/a/sprites/ui/button.png"
python3 - "$tmp/a/sprites/ui/button.png" <<'PY'
import struct, sys, zlib
side = 16384
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
z = zlib.compressobj(9)
row = bytes(1 + side // 8)  # the filter byte and a row of one-bit grey pixels
pixels = b"".join(z.compress(row) for _ in range(side)) + z.flush()
with open(sys.argv[1], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 1, 0, 0, 0, 0))
            + chunk(b"IDAT", pixels) + chunk(b"IEND", b""))
PY
bytes=$(stat -c %s "$tmp/a/sprites/ui/button.png")

cat >"$tmp/menu.jsonl" <<'JSONL'
{"prefs": {"ConsentValue": 2}}
{"boot": true}
{"until": "scene", "is": "MainMenu", "timeout": 60}
{"frames": 30}
{"print": ["scene"]}
JSONL
# menu ASSETS: shows the menu; sets $status and $peak (the most memory it held, in KB).
menu() {
  rm -f "$tmp"/prefs.json*
  set +e
  /usr/bin/time -f "%M" -o "$tmp/peak" "$exe" --scenario "$tmp/menu.jsonl" --assets "$1" \
    --prefs "$tmp/prefs.json" --width 640 --height 360 >"$tmp/out.log" 2>"$tmp/err.log"
  status=$?
  set -e
  peak=$(tail -n 1 "$tmp/peak")
}
menu "$assets"
usual=$peak
menu "$tmp/a"
echo "picture bomb: a $bytes-byte picture of 16384 x 16384; the menu peaked at $((peak / 1024)) MB" \
  "($((usual / 1024)) MB with the shipped picture)"
[ "$status" -eq 0 ] || { tail -n 20 "$tmp/err.log"; echo "picture bomb: exit status $status"; exit 1; }
grep -q '"scene":"MainMenu"' "$tmp/out.log" || { cat "$tmp/out.log"; echo "picture bomb: no menu"; exit 1; }
grep -F "$tmp/a/sprites/ui/button.png" "$tmp/err.log" | grep -qF "16384 × 16384 pixels, over the 4096 × 4096" \
  || { grep -i "texture\|button.png" "$tmp/err.log" | head; echo "picture bomb: not refused by name"; exit 1; }
# The pixels of the bomb alone would be 1 GB.
[ "$peak" -lt $((usual + 256 * 1024)) ] || { echo "picture bomb: the game took $((peak / 1024)) MB"; exit 1; }
echo "picture bomb: passed"
