#!/usr/bin/env bash
# Builds the game's sound effects and its music loop with sox, all synthesised from scratch:
#   tools/sounds/make_sounds.sh [OUT_DIR]   (default assets/sounds)
# Effects go to OUT_DIR/effects/<name>.wav, the loop to OUT_DIR/music/calm_loop.wav;
# every file is 22050 Hz, mono, 16 bit. Needs sox (apt-get install -y sox).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../assets/sounds}
mkdir -p "$out/effects" "$out/music"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fmt=(-r 22050 -c 1 -b 16)

# tone FILE SECONDS WAVE FREQ [extra effects...]: one note with a short attack and a decay.
tone() {
  local file=$1 len=$2 wave=$3 freq=$4
  shift 4
  sox -n "${fmt[@]}" "$file" synth "$len" "$wave" "$freq" fade q 0.004 "$len" "$(awk "BEGIN{print $len*0.8}")" "$@"
}
# pluck FILE SECONDS FREQ GAIN_DB: a soft plucked string.
pluck() { sox -n "${fmt[@]}" "$1" synth "$2" pluck "$3" gain "$4" fade q 0.002 "$2" "$(awk "BEGIN{print $2*0.9}")"; }
# seq OUT STEP FILES...: the files one after another, each starting STEP seconds after the last, mixed.
seq_mix() {
  local outf=$1 step=$2
  shift 2
  local i=0 parts=()
  for f in "$@"; do
    local d
    d=$(awk "BEGIN{print $i*$step}")
    sox "$f" "$tmp/seq_$i.wav" pad "$d" 0
    parts+=("$tmp/seq_$i.wav")
    i=$((i + 1))
  done
  if [ ${#parts[@]} -eq 1 ]; then cp "${parts[0]}" "$outf"; else sox -m "${parts[@]}" "$outf"; fi
}
# finish NAME IN GAIN_DB: normalise the loudness and write the effect.
finish() { sox "$2" "${fmt[@]}" "$out/effects/$1.wav" gain -n "$3"; }

# Interface taps: short and soft.
tone "$tmp/a.wav" 0.045 sine 1250 lowpass 5000
finish button_click "$tmp/a.wav" -6
tone "$tmp/a.wav" 0.035 triangle 880 lowpass 3000
finish word_click "$tmp/a.wav" -9
tone "$tmp/a.wav" 0.06 sine 740
tone "$tmp/b.wav" 0.08 sine 1110
seq_mix "$tmp/c.wav" 0.05 "$tmp/a.wav" "$tmp/b.wav"
finish booster_click "$tmp/c.wav" -6

# Counters and rewards.
pluck "$tmp/a.wav" 0.12 1568 -4
finish value_add "$tmp/a.wav" -8
sox -n "${fmt[@]}" "$tmp/n.wav" synth 0.35 pinknoise fade q 0.003 0.35 0.3 highpass 2500 gain -12
pluck "$tmp/a.wav" 0.3 2093 -6
pluck "$tmp/b.wav" 0.3 2637 -6
seq_mix "$tmp/c.wav" 0.06 "$tmp/n.wav" "$tmp/a.wav" "$tmp/b.wav"
finish value_explosion "$tmp/c.wav" -5
sox -n "${fmt[@]}" "$tmp/n.wav" synth 0.5 brownnoise fade q 0.002 0.5 0.45 lowpass 1800 gain -4
tone "$tmp/a.wav" 0.4 sine 180 pitch -600
seq_mix "$tmp/c.wav" 0 "$tmp/n.wav" "$tmp/a.wav"
finish particle_explosion "$tmp/c.wav" -3
sox -n "${fmt[@]}" "$tmp/n.wav" synth 0.16 pinknoise fade q 0.001 0.16 0.14 bandpass 1400 600 gain -6
finish small_explode "$tmp/n.wav" -6

# Words.
pluck "$tmp/a.wav" 0.35 523.25 -4
pluck "$tmp/b.wav" 0.35 659.25 -4
pluck "$tmp/c.wav" 0.45 783.99 -4
seq_mix "$tmp/d.wav" 0.07 "$tmp/a.wav" "$tmp/b.wav" "$tmp/c.wav"
finish word_solve "$tmp/d.wav" -4
pluck "$tmp/a.wav" 0.25 587.33 -4
pluck "$tmp/b.wav" 0.3 739.99 -4
seq_mix "$tmp/d.wav" 0.08 "$tmp/a.wav" "$tmp/b.wav"
finish word_partial_solve "$tmp/d.wav" -6
pluck "$tmp/a.wav" 0.4 523.25 -4
pluck "$tmp/b.wav" 0.4 659.25 -4
pluck "$tmp/c.wav" 0.4 783.99 -4
pluck "$tmp/d.wav" 0.6 1046.5 -4
tone "$tmp/e.wav" 0.5 sine 2093 tremolo 18 60 gain -10
seq_mix "$tmp/f.wav" 0.07 "$tmp/a.wav" "$tmp/b.wav" "$tmp/c.wav" "$tmp/d.wav" "$tmp/e.wav"
finish keyword_solve "$tmp/f.wav" -3
sox -n "${fmt[@]}" "$tmp/a.wav" synth 0.28 sine 400-1600 fade q 0.005 0.28 0.12 gain -6
pluck "$tmp/b.wav" 0.3 1567.98 -6
seq_mix "$tmp/c.wav" 0.18 "$tmp/a.wav" "$tmp/b.wav"
finish keyboard_solve "$tmp/c.wav" -5
tone "$tmp/a.wav" 0.18 triangle 392
tone "$tmp/b.wav" 0.36 triangle 261.63 tremolo 7 40
seq_mix "$tmp/c.wav" 0.16 "$tmp/a.wav" "$tmp/b.wav"
finish lose_life "$tmp/c.wav" -5

# Level ends: a ribbon fanfare and a longer cleared chord.
pluck "$tmp/a.wav" 0.25 783.99 -4
pluck "$tmp/b.wav" 0.25 987.77 -4
pluck "$tmp/c.wav" 0.6 1174.66 -4
seq_mix "$tmp/d.wav" 0.11 "$tmp/a.wav" "$tmp/b.wav" "$tmp/c.wav"
finish lvl_ribbon "$tmp/d.wav" -4
notes=(261.63 329.63 392.00 523.25 659.25)
files=()
for i in "${!notes[@]}"; do
  pluck "$tmp/l$i.wav" 1.1 "${notes[$i]}" -5
  files+=("$tmp/l$i.wav")
done
tone "$tmp/pad.wav" 1.3 sine 261.63 gain -14
seq_mix "$tmp/cl.wav" 0.09 "${files[@]}" "$tmp/pad.wav"
finish level_cleared "$tmp/cl.wav" -3

# The music: four soft pad chords of four seconds with a slow pluck line; the tails end
# inside each bar so the file loops without a click.
bar=4
chords=("261.63 329.63 392.00 493.88" "220.00 261.63 329.63 392.00" "174.61 220.00 261.63 329.63" "196.00 246.94 293.66 392.00")
melody=("783.99 659.25 587.33 659.25" "659.25 523.25 587.33 523.25" "698.46 659.25 523.25 440.00" "587.33 493.88 587.33 392.00")
barfiles=()
for b in 0 1 2 3; do
  voices=()
  j=0
  for f in ${chords[$b]}; do
    sox -n "${fmt[@]}" "$tmp/v$j.wav" synth "$bar" sine "$f" tremolo 0.5 25 gain -18 fade h 0.8 "$bar" 1.2
    voices+=("$tmp/v$j.wav")
    j=$((j + 1))
  done
  k=0
  for f in ${melody[$b]}; do
    pluck "$tmp/m$k.wav" 0.9 "$f" -16
    sox "$tmp/m$k.wav" "$tmp/mp$k.wav" pad "$(awk "BEGIN{print $k*1.0}")" 0
    voices+=("$tmp/mp$k.wav")
    k=$((k + 1))
  done
  sox -m "${voices[@]}" "$tmp/bar$b.wav" trim 0 "$bar"
  barfiles+=("$tmp/bar$b.wav")
done
sox "${barfiles[@]}" "$tmp/loop.wav"
sox "$tmp/loop.wav" "${fmt[@]}" "$out/music/calm_loop.wav" lowpass 3500 gain -n -9

du -ch "$out"/effects/*.wav "$out"/music/*.wav | tail -1
