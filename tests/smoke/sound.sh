#!/usr/bin/env bash
# The sound output under a virtual X server, through SDL's "disk" audio driver, which writes what
# the mixer plays into a file: a looping engine sound is heard, and raising its pitch makes it
# sound faster (more zero crossings a second).
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_env.bash"

run() {  # pitch, output file
  cat >"$tmp/s.jsonl" <<JSONL
{"load": "DataTest"}
{"set": "Engine:AudioSource.pitch", "value": $1}
{"frames": 60}
JSONL
  (cd "$tmp" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$2" \
    "$exe" --scenario s.jsonl --prefs "$tmp/prefs.json") >"$tmp/out.log" 2>&1 \
    || { cat "$tmp/out.log"; echo "sound smoke test: the run failed"; exit 1; }
  grep -q "sound: 44100 Hz, 2 channels (disk)" "$tmp/out.log" \
    || { cat "$tmp/out.log"; echo "sound smoke test: the disk driver did not open"; exit 1; }
}
run 1 "$tmp/normal.raw"
run 2 "$tmp/high.raw"

python3 - "$tmp/normal.raw" "$tmp/high.raw" <<'PY'
import array, math, sys
def measure(path):
    s = array.array("h", open(path, "rb").read())
    left = s[0::2]
    loud = [v for v in left if v != 0]
    if len(loud) < 4410:
        sys.exit(f"{path}: {len(loud)} sounding samples: nothing was heard")
    # The driver's thread writes from the moment the device opens, so on a busy machine the start
    # of the file can still be the clip before the script changed its pitch: judge the second half.
    loud = loud[len(loud) // 2:]
    rms = math.sqrt(sum(v * v for v in loud) / len(loud))
    crossings = sum(1 for a, b in zip(loud, loud[1:]) if (a < 0) != (b < 0)) / len(loud)
    print(f"{path}: {len(loud)} sounding samples, rms {rms:.0f}, {crossings:.4f} crossings a sample")
    return rms, crossings
rms1, c1 = measure(sys.argv[1])
rms2, c2 = measure(sys.argv[2])
if rms1 < 200:
    sys.exit("the engine sound is too quiet to be the clip")
if c2 < c1 * 1.4:
    sys.exit("at pitch 2 the engine sound is not faster")
PY
echo "sound smoke test: passed"
