#!/usr/bin/env bash
# Generates the game's sound effects and music into assets/sounds/ from nothing but sox's
# synthesiser and espeak-ng's voice. The results are committed; run this again only to change a
# sound (apt-get install sox espeak-ng first). sox runs repeatable (-R), so the same script makes
# the same files.
#
# Everything is 22,050 Hz mono 16-bit WAV: small, and what the mixer opens without a decoder.
set -euo pipefail

for tool in sox espeak-ng; do
  command -v "$tool" >/dev/null || { echo "make-sounds: $tool is missing (apt-get install sox espeak-ng)" >&2; exit 1; }
done

root=$(cd "$(dirname "$0")/.." && pwd)
dest=$root/assets/sounds
mkdir -p "$dest"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Made at 44.1 kHz (the plucked-string synth needs it) and resampled once at the end.
fmt=(-R -r 44100 -c 1 -b 16)
out=$tmp/full
mkdir -p "$out"

# A note of `dur` seconds: synth type, frequency, then any further effects.
note() { local f=$1 dur=$2 kind=$3 freq=$4; shift 4; sox "${fmt[@]}" -n "$f" synth "$dur" "$kind" "$freq" "$@"; }

# --- engine loops: a low diesel rumble (a pulse train through a low-pass), idle and under load.
# Their length is a whole number of firing periods so the loop point does not click.
sox "${fmt[@]}" -n "$out/engine_idle.wav" synth 1.0 square 36 square mix 72 brownnoise mix \
  gain -9 lowpass 320 overdrive 8 tremolo 12 45 gain -n -6 fade 0.005 1.0 0.005
sox "${fmt[@]}" -n "$out/engine_run.wav" synth 1.0 square 70 square mix 140 brownnoise mix \
  gain -9 lowpass 700 overdrive 10 tremolo 23 35 gain -n -6 fade 0.005 1.0 0.005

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

# --- weather: rain is filtered pink noise (a loop), thunder a long low roll.
sox "${fmt[@]}" -n "$out/rain.wav" synth 3.0 pinknoise gain -9 highpass 400 lowpass 6000 \
  gain -n -12 fade 0.05 3.0 0.05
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
  sox "$f" -R -r 22050 -c 1 -b 16 "$dest/$(basename "$f")"
done
ls -l "$dest"
