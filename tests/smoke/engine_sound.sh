#!/usr/bin/env bash
# The bus's engine as a player hears it, recorded from the mixer through SDL's "disk" audio driver
# under a virtual X server: the bus stands with its engine on, is driven up to 60 km/h with the
# keyboard, and braked to a stop. The recording must have the idle layer heard at rest, before and
# after the drive; the engine's note higher at speed than at rest; and not one clipped sample.
set -euo pipefail
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_env.bash"

cat >"$tmp/s.jsonl" <<'JSONL'
{"load": "ProvingGround"}
{"run": 3}
{"expect": {"prefs:CarSpeed": {"max": 1}, "volume:Bus/EngineSound/Idle": {"min": 0.25}}}
{"key": "Up", "down": true}
{"until": "prefs:CarSpeed", "is": {"min": 60}, "timeout": 40}
{"run": 2}
{"expect": {"volume:Bus/EngineSound": {"min": 0.3}}}
{"key": "Up", "down": false}
{"key": "Down", "down": true}
{"until": "prefs:CarSpeed", "is": {"max": 1}, "timeout": 30}
{"key": "Down", "down": false}
{"run": 4}
{"expect": {"volume:Bus/EngineSound": 0, "volume:Bus/EngineSound/Idle": {"min": 0.25}}}
JSONL
(cd "$tmp" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/drive.raw" \
  "$exe" --scenario s.jsonl --realtime --prefs "$tmp/prefs.json") >"$tmp/out.log" 2>&1 \
  || { cat "$tmp/out.log"; echo "engine sound test: the run failed"; exit 1; }
grep -q "sound: 44100 Hz, 2 channels (disk)" "$tmp/out.log" \
  || { cat "$tmp/out.log"; echo "engine sound test: the disk driver did not open"; exit 1; }

python3 - "$tmp/drive.raw" <<'PY'
import array, math, statistics, sys
rate = 44100
s = array.array("h", open(sys.argv[1], "rb").read())
left = s[0::2]
clipped = sum(1 for v in left if v >= 32767 or v <= -32768)
print(f"{len(left) / rate:.1f} s recorded, peak {max(map(abs, left))}, {clipped} clipped samples")
if clipped:
    sys.exit("the mix clips")

# Tenths of a second: loudness, and the engine's note as the rate of zero crossings of the
# signal smoothed over a millisecond (which keeps the firing pulses, not the hiss).
win, k = rate // 10, 44
tenths = []
for w0 in range(0, len(left) - win, win):
    seg = left[w0:w0 + win]
    rms = math.sqrt(sum(v * v for v in seg) / win)
    acc, prev, crossings = 0, 0.0, 0
    for i, v in enumerate(seg):
        acc += v - (seg[i - k] if i >= k else 0)
        if (acc < 0) != (prev < 0):
            crossings += 1
        prev = acc
    tenths.append((rms, crossings * 5.0))  # crossings in 0.1 s, twice a cycle: cycles a second
# The driver writes from the moment the device opens, before the level is up: from the first
# sounding tenth on. The run's phases follow in order: rest, the pull-away, speed, the stop, rest.
first = next(i for i, (rms, _) in enumerate(tenths) if rms > 300)
tenths = tenths[first:]
n = len(tenths)
if n < 40:
    sys.exit(f"only {n / 10:.1f} s of sound: the engine was not heard")
def note(part):
    return statistics.median(f for _, f in part)
def loud(part):
    return statistics.median(r for r, _ in part)
start, end = tenths[: n // 8], tenths[-(n // 10):]
# The fastest stretch: the highest median note of any second.
top = max(note(tenths[i:i + 10]) for i in range(0, n - 10))
print(f"at rest first {note(start):.0f} Hz rms {loud(start):.0f}; top {top:.0f} Hz; "
      f"at rest after {note(end):.0f} Hz rms {loud(end):.0f}")
if loud(start) < 300 or loud(end) < 300:
    sys.exit("the standing bus is silent: the idle layer is not heard at rest")
if top < 1.4 * note(start) or top < 1.4 * note(end):
    sys.exit("the engine's note does not rise with the speed")
PY
echo "engine sound test: passed"
