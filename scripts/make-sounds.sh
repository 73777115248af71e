#!/usr/bin/env bash
# Generates the game's sound effects and music into assets/sounds/ from nothing but sox's
# synthesiser and espeak-ng's voice. The results are committed; run this again only to change a
# sound (apt-get install sox espeak-ng first). sox runs repeatable (-R), so the same script makes
# the same files.
#
# Everything is 44,100 Hz mono 16-bit WAV: the mixer's own rate (no resampling on load, no dull
# top end) and what it opens without a decoder. Loops are cross-faded into themselves (loopify
# below), so their end runs into their start without a click. Levels leave headroom: the engine
# layers peak near -6 dBFS, the ambiences lower, so everything a level plays at once stays under
# full scale beneath the music.
set -euo pipefail

for tool in sox espeak-ng; do
  command -v "$tool" >/dev/null || { echo "make-sounds: $tool is missing (apt-get install sox espeak-ng)" >&2; exit 1; }
done

root=$(cd "$(dirname "$0")/.." && pwd)
dest=$root/assets/sounds
mkdir -p "$dest"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fmt=(-R -r 44100 -c 1 -b 16)
out=$tmp/full
mkdir -p "$out"

# A note of `dur` seconds: synth type, frequency, then any further effects.
note() { local f=$1 dur=$2 kind=$3 freq=$4; shift 4; sox "${fmt[@]}" -n "$f" synth "$dur" "$kind" "$freq" "$@"; }

# A loop without a seam: `len` seconds of `in` (made `xfade` seconds longer) whose last `xfade`
# seconds are faded into its first, so sample N-1 runs into sample 0 as smoothly as any other two.
loopify() {  # in, out, len, xfade
  python3 - "$@" <<'PY'
import array, sys, wave
src, dst, length, xfade = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
with wave.open(src) as w:
    rate = w.getframerate()
    s = array.array("h", w.readframes(w.getnframes()))
n, x = int(round(length * rate)), int(round(xfade * rate))
if len(s) < n + x:
    sys.exit(f"loopify: {src} is shorter than {length + xfade} s")
out = array.array("h", s[:n])
for i in range(x):  # equal-power cross-fade of the tail past n into the head
    t = (i + 0.5) / x
    out[i] = max(-32767, min(32767, int(round(s[i] * t ** 0.5 + s[n + i] * (1 - t) ** 0.5))))
with wave.open(dst, "wb") as w:
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(rate)
    w.writeframes(out.tobytes())
PY
}

# --- engine layers: a diesel's firing pulses (a square wave and its octave through a low-pass),
# rumble (brown noise) and the lumpy beat of the cylinders (tremolo). The idle layer runs while the
# engine is on; the driving layer is pitched up by the engine sound handler as the speed rises,
# so it is made at the revolutions of a slow pull-away (pitch 1). The army lorry's are a bigger,
# slower engine: a lower firing note, more rumble, a darker filter.
engine_layer() {  # name, firing Hz, low-pass Hz, overdrive, tremolo Hz, tremolo depth, rumble gain
  sox "${fmt[@]}" -n "$tmp/$1-raw.wav" synth 2.5 square "$2" square mix "$(python3 -c "print($2 * 2)")" \
    brownnoise mix gain -9 lowpass "$3" overdrive "$4" tremolo "$5" "$6" highpass 22 gain -n -6
  sox "${fmt[@]}" -n "$tmp/$1-rumble.wav" synth 2.5 brownnoise lowpass 160 gain -n "$7"
  sox -m "$tmp/$1-raw.wav" "$tmp/$1-rumble.wav" "${fmt[@]}" "$tmp/$1-mix.wav" gain -n -6
  loopify "$tmp/$1-mix.wav" "$out/$1.wav" 2.0 0.25
}
engine_layer engine_idle 33 380 8 11 40 -14
engine_layer engine_run 55 900 10 18 30 -16
engine_layer lorry_idle 25 260 12 8 50 -10
engine_layer lorry_run 40 600 14 13 40 -11

# --- tyres: gravel crunches (noise in fast random grains), snow squeaks softly (low, muffled).
# Loops; their volume follows the speed.
sox "${fmt[@]}" -n "$tmp/grit.wav" synth 2.5 whitenoise gain -9 bandpass 1800 1400 gain -n -8
sox "${fmt[@]}" -n "$tmp/grains.wav" synth 2.5 square 37 square amod 13 gain -n -3
sox -m -v 1 "$tmp/grit.wav" -v 0.6 "$tmp/grains.wav" "${fmt[@]}" "$tmp/gravel-m.wav" \
  lowpass 3500 overdrive 6 tremolo 29 70 gain -n -8
sox "${fmt[@]}" -n "$tmp/gravel-bed.wav" synth 2.5 brownnoise lowpass 500 gain -n -14
sox -m "$tmp/gravel-m.wav" "$tmp/gravel-bed.wav" "${fmt[@]}" "$tmp/gravel.wav" gain -n -6
loopify "$tmp/gravel.wav" "$out/tyre_gravel.wav" 2.0 0.3
sox "${fmt[@]}" -n "$tmp/snow.wav" synth 2.5 pinknoise gain -9 bandpass 700 500 lowpass 1600 \
  tremolo 7 45 gain -n -8
loopify "$tmp/snow.wav" "$out/tyre_snow.wav" 2.0 0.3

# --- the door: the pneumatic valve's hiss, the leaves' swing and a soft thud at the end.
sox "${fmt[@]}" -n "$tmp/door-hiss.wav" synth 0.7 whitenoise gain -9 highpass 1800 lowpass 7000 \
  gain -n -12 fade 0.02 0.7 0.4
sox "${fmt[@]}" -n "$tmp/door-swing.wav" synth 0.5 brownnoise gain -9 lowpass 400 gain -n -14 fade 0.1 0.5 0.3
sox "${fmt[@]}" -n "$tmp/door-thud.wav" synth 0.18 sine 85 brownnoise mix gain -9 lowpass 300 \
  gain -n -6 fade 0 0.18 0.16
sox "$tmp/door-swing.wav" "$tmp/door-thud.wav" "${fmt[@]}" "$tmp/door-move.wav"
sox -m "$tmp/door-hiss.wav" "$tmp/door-move.wav" "${fmt[@]}" "$out/door.wav" gain -n -4

# --- brakes: an air-brake hiss after a short squeal.
sox "${fmt[@]}" -n "$tmp/squeal.wav" synth 0.35 sine 2400 sine mix 2550 gain -n -14 fade 0.02 0.35 0.1
sox "${fmt[@]}" -n "$tmp/hiss.wav" synth 0.6 whitenoise gain -9 highpass 2500 gain -n -10 fade 0.01 0.6 0.35
sox "${fmt[@]}" "$tmp/squeal.wav" "$tmp/hiss.wav" "$out/brake.wav"

# --- horn: two detuned reedy tones, a bus's chord.
sox "${fmt[@]}" -n "$out/horn.wav" synth 0.7 sawtooth 311 sawtooth mix 370 gain -9 lowpass 1800 \
  overdrive 4 gain -n -4 fade 0.02 0.7 0.08

# --- siren: a rising and falling wail, one cycle per second (it loops).
sox "${fmt[@]}" -n "$out/siren.wav" synth 2.0 sine 650-1300 \
  gain -n -5 fade 0.01 2.0 0.01
sox "$out/siren.wav" "${fmt[@]}" "$tmp/siren_down.wav" reverse
sox "$out/siren.wav" "$tmp/siren_down.wav" "${fmt[@]}" "$tmp/siren_cycle.wav"
sox "$tmp/siren_cycle.wav" "${fmt[@]}" "$out/siren.wav" speed 2

# --- indicator: one relay click (played every half second while a turn signal blinks).
sox "${fmt[@]}" -n "$out/indicator_tick.wav" synth 0.04 square 1800 gain -9 highpass 900 gain -n -6 fade 0 0.04 0.03

# --- button click: short and bright.
sox "${fmt[@]}" -n "$out/button_click.wav" synth 0.06 sine 1200 gain -n -3 fade 0 0.06 0.05

# --- reverse beep: one beep and its pause; it loops while reversing.
note "$tmp/beep.wav" 0.35 square 1000 gain -9 lowpass 3000 gain -n -8 fade 0.005 0.35 0.01
sox "${fmt[@]}" -n "$tmp/gap.wav" trim 0 0.45
sox "$tmp/beep.wav" "$tmp/gap.wav" "${fmt[@]}" "$out/reverse_beep.wav"

# --- cockpit: the indicator's tick-tock loop (0.8 s, one blink of the lamps), the starter's
# whirr turning into the engine's rumble, and the seat-belt chime (a ding a second, looped).
sox "${fmt[@]}" -n "$tmp/tock.wav" synth 0.04 square 1300 gain -9 highpass 700 gain -n -8 fade 0 0.04 0.03
sox "${fmt[@]}" -n "$tmp/tick_gap.wav" trim 0 0.36
sox "$out/indicator_tick.wav" "$tmp/tick_gap.wav" "$tmp/tock.wav" "$tmp/tick_gap.wav" "${fmt[@]}" "$out/indicator_loop.wav"
sox "${fmt[@]}" -n "$tmp/starter.wav" synth 0.9 sawtooth 90-160 brownnoise mix gain -9 lowpass 900 \
  tremolo 18 60 gain -n -8 fade 0.02 0.9 0.1
sox "${fmt[@]}" -n "$tmp/catch.wav" synth 0.8 square 36 square mix 72 brownnoise mix gain -9 \
  lowpass 320 overdrive 8 tremolo 12 45 gain -n -6 fade 0.05 0.8 0.4
sox "$tmp/starter.wav" "$tmp/catch.wav" "${fmt[@]}" "$out/engine_start.wav"
sox "${fmt[@]}" -n "$tmp/ding.wav" synth 0.5 sine 1318.5 sine mix 987.8 gain -n -10 fade 0 0.5 0.45
sox "${fmt[@]}" -n "$tmp/ding_gap.wav" trim 0 0.5
sox "$tmp/ding.wav" "$tmp/ding_gap.wav" "${fmt[@]}" "$out/seatbelt_chime.wav"

# --- jingles: a rising major arpeggio for success, a falling minor one for failure.
arpeggio() {
  local name=$1; shift
  local parts=()
  local i=0
  for f in "$@"; do
    note "$tmp/$name$i.wav" 0.18 pluck "$f" gain -n -4 fade 0 0.18 0.05
    parts+=("$tmp/$name$i.wav")
    i=$((i + 1))
  done
  sox "${parts[@]}" "${fmt[@]}" "$tmp/$name-run.wav"
}
arpeggio win 523.25 659.25 783.99 1046.5
note "$tmp/win-end.wav" 0.8 pluck 1046.5 pluck mix 1318.5 gain -n -4 fade 0 0.8 0.5
sox "$tmp/win-run.wav" "$tmp/win-end.wav" "${fmt[@]}" "$out/level_complete.wav" gain -n -2
arpeggio fail 392 349.23 311.13 261.63
note "$tmp/fail-end.wav" 0.9 sawtooth 196 gain -9 lowpass 900 gain -n -6 fade 0 0.9 0.6
sox "$tmp/fail-run.wav" "$tmp/fail-end.wav" "${fmt[@]}" "$out/level_fail.wav" gain -n -2

# --- weather ambiences (loops): rain drumming on the roof (a hiss of drops over a dull patter),
# wind in the snow (low noise whose loudness and colour drift), the town by day (distant traffic
# and now and then a bird) and the night (crickets over a faint hum).
sox "${fmt[@]}" -n "$tmp/rain-hiss.wav" synth 4.5 pinknoise gain -9 highpass 600 lowpass 6000 gain -n -14
sox "${fmt[@]}" -n "$tmp/rain-patter.wav" synth 4.5 whitenoise gain -9 lowpass 900 \
  tremolo 31 80 tremolo 7 50 gain -n -12
sox -m "$tmp/rain-hiss.wav" "$tmp/rain-patter.wav" "${fmt[@]}" "$tmp/rain.wav" gain -n -8
loopify "$tmp/rain.wav" "$out/rain.wav" 4.0 0.5
sox "${fmt[@]}" -n "$tmp/wind.wav" synth 6.5 brownnoise gain -9 bandpass 420 380 tremolo 0.5 60 \
  tremolo 0.1667 40 gain -n -9
loopify "$tmp/wind.wav" "$out/wind.wav" 6.0 0.5
sox "${fmt[@]}" -n "$tmp/town-hum.wav" synth 6.5 brownnoise gain -9 lowpass 300 tremolo 0.3333 30 gain -n -14
sox "${fmt[@]}" -n "$tmp/bird1.wav" synth 0.12 sine 3200-4100 gain -n -22 fade 0.01 0.12 0.05
sox "${fmt[@]}" -n "$tmp/bird2.wav" synth 0.1 sine 3900-3300 gain -n -24 fade 0.01 0.1 0.05
sox "${fmt[@]}" -n "$tmp/bird-gap.wav" trim 0 0.08
sox "${fmt[@]}" -n "$tmp/bird-pre.wav" trim 0 1.9
sox "$tmp/bird-pre.wav" "$tmp/bird1.wav" "$tmp/bird-gap.wav" "$tmp/bird2.wav" "$tmp/bird-gap.wav" \
  "$tmp/bird1.wav" "${fmt[@]}" "$tmp/birds.wav" pad 0 3.9
sox -m "$tmp/town-hum.wav" "$tmp/birds.wav" "${fmt[@]}" "$tmp/town.wav" gain -n -10
loopify "$tmp/town.wav" "$out/town_day.wav" 6.0 0.5
sox "${fmt[@]}" -n "$tmp/chirp.wav" synth 0.05 sine 4600 tremolo 60 90 gain -n -20 fade 0.005 0.05 0.02
sox "${fmt[@]}" -n "$tmp/chirp-gap.wav" trim 0 0.07
sox "$tmp/chirp.wav" "$tmp/chirp-gap.wav" "$tmp/chirp.wav" "$tmp/chirp-gap.wav" "$tmp/chirp.wav" \
  "${fmt[@]}" "$tmp/chirps.wav" pad 0 0.38
sox "$tmp/chirps.wav" "${fmt[@]}" "$tmp/crickets.wav" repeat 9
sox "${fmt[@]}" -n "$tmp/night-hum.wav" synth 6.5 brownnoise gain -9 lowpass 200 gain -n -20
sox -m "$tmp/night-hum.wav" "$tmp/crickets.wav" "${fmt[@]}" "$tmp/night.wav" gain -n -10 trim 0 6.5
loopify "$tmp/night.wav" "$out/night.wav" 6.0 0.5
# A waterfall: a deep roar of brown noise under a hiss of spray (a loop).
sox "${fmt[@]}" -n "$tmp/roar.wav" synth 3.0 brownnoise gain -9 lowpass 700 gain -n -6
sox "${fmt[@]}" -n "$tmp/spray.wav" synth 3.0 pinknoise gain -9 highpass 1500 gain -n -14
sox -m "$tmp/roar.wav" "$tmp/spray.wav" "${fmt[@]}" "$out/waterfall.wav" gain -n -4 \
  fade 0.05 3.0 0.05
sox "${fmt[@]}" -n "$out/thunder.wav" synth 3.5 brownnoise gain -9 lowpass 180 \
  tremolo 3 60 overdrive 6 gain -n -2 fade 0.03 3.5 2.8

# --- impacts.
sox "${fmt[@]}" -n "$out/explosion.wav" synth 2.0 brownnoise gain -9 lowpass 400 overdrive 20 \
  gain -n -1 fade 0 2.0 1.8
sox "${fmt[@]}" -n "$out/splash.wav" synth 0.9 whitenoise gain -9 bandpass 1200 900 \
  gain -n -4 fade 0.02 0.9 0.7
sox "${fmt[@]}" -n "$tmp/crash-noise.wav" synth 0.8 whitenoise gain -9 lowpass 2500 gain -n -3 fade 0 0.8 0.7
sox "${fmt[@]}" -n "$tmp/crash-metal.wav" synth 0.8 square 97 square mix 151 overdrive 15 \
  gain -n -8 fade 0 0.8 0.75
sox -m "$tmp/crash-noise.wav" "$tmp/crash-metal.wav" "${fmt[@]}" "$out/crash.wav" gain -n -2
sox "${fmt[@]}" -n "$out/bump.wav" synth 0.25 sine 70 brownnoise mix gain -9 lowpass 300 \
  gain -n -3 fade 0 0.25 0.22

# --- coin: the classic two-step chime.
note "$tmp/coin1.wav" 0.08 square 988 gain -n -9
note "$tmp/coin2.wav" 0.35 square 1319 gain -n -9 fade 0 0.35 0.3
sox "$tmp/coin1.wav" "$tmp/coin2.wav" "${fmt[@]}" "$out/coin.wav"

# --- train: rail clatter (two knocks a bar) under a horn call.
sox "${fmt[@]}" -n "$tmp/knock.wav" synth 0.09 brownnoise gain -9 lowpass 500 gain -n -2 fade 0 0.09 0.08
sox "${fmt[@]}" -n "$tmp/knock-gap.wav" trim 0 0.16
sox "${fmt[@]}" -n "$tmp/bar-gap.wav" trim 0 0.4
sox "$tmp/knock.wav" "$tmp/knock-gap.wav" "$tmp/knock.wav" "$tmp/bar-gap.wav" "${fmt[@]}" "$tmp/bar.wav"
sox "$tmp/bar.wav" "${fmt[@]}" "$tmp/clatter.wav" repeat 4
sox "${fmt[@]}" -n "$tmp/train-horn.wav" synth 1.6 sawtooth 220 sawtooth mix 277 sawtooth mix 330 \
  gain -9 lowpass 1200 gain -n -10 fade 0.1 1.6 0.4 pad 0.4
sox -m "$tmp/clatter.wav" "$tmp/train-horn.wav" "${fmt[@]}" "$out/train.wav" gain -n -2

# --- a stop announcement in a synthetic voice.
espeak-ng -v en-gb -s 150 -p 45 -w "$tmp/voice.wav" "Next stop."
sox "$tmp/voice.wav" "${fmt[@]}" "$out/next_stop.wav" gain -n -3

# --- the army gate guard's lines, a lower voice through a radio-ish band.
guard_line() {  # name, words
  espeak-ng -v en-us -s 155 -p 30 -w "$tmp/$1-raw.wav" "$2"
  sox "$tmp/$1-raw.wav" "${fmt[@]}" "$out/$1.wav" highpass 250 lowpass 3800 gain -n -3
}
guard_line voice_gate_open "Gate open, go ahead."
guard_line voice_gate_cleared "Cleared, drive on."
guard_line voice_gate_proceed "All clear, proceed."

# --- the sergeant's lines as the squad boards the bus, a sharper voice over the same band.
sergeant_line() {  # name, words
  espeak-ng -v en-gb -s 165 -p 25 -w "$tmp/$1-raw.wav" "$2"
  sox "$tmp/$1-raw.wav" "${fmt[@]}" "$out/$1.wav" highpass 300 lowpass 3400 overdrive 3 gain -n -3
}
sergeant_line voice_board_mount "Mount up! Move, move!"
sergeant_line voice_board_aboard "Squad, on the bus. Quickly now."
sergeant_line voice_board_depart "All aboard. Driver, we are ready to go."

# --- menu music: an eight-bar loop at 120 bpm over C, A minor, F and G, bass and a plucked
# melody. Bars are two seconds.
chord() {  # name, bass, three melody notes
  local n=$1 bass=$2; shift 2
  note "$tmp/$n-bass.wav" 2.0 triangle "$bass" gain -n -10 fade 0.01 2.0 0.2
  local parts=()
  for rep in 0 1; do
    for f in "$@"; do
      note "$tmp/$n-m$rep-$f.wav" 0.3333 pluck "$f" gain -n -12 fade 0 0.3333 0.2
      parts+=("$tmp/$n-m$rep-$f.wav")
    done
  done
  sox "${parts[@]}" "${fmt[@]}" "$tmp/$n-mel.wav"
  sox -m "$tmp/$n-bass.wav" "$tmp/$n-mel.wav" "${fmt[@]}" "$tmp/$n.wav"
}
chord c 130.81 523.25 659.25 783.99
chord am 110.00 440.00 523.25 659.25
chord f 87.31 349.23 440.00 523.25
chord g 98.00 392.00 493.88 587.33
sox "$tmp/c.wav" "$tmp/am.wav" "$tmp/f.wav" "$tmp/g.wav" "$tmp/c.wav" "$tmp/am.wav" "$tmp/f.wav" \
  "$tmp/g.wav" "${fmt[@]}" "$out/menu_music.wav" gain -n -3

for f in "$out"/*.wav; do
  sox "$f" "${fmt[@]}" "$dest/$(basename "$f")"
done
ls -l "$dest"
