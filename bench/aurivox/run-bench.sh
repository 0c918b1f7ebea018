#!/usr/bin/env bash
# Decode speed of aurivox-decode against ffmpeg on the same AC-3 files, in the same run:
#   run-bench.sh AURIVOX_DECODE WORKDIR [SECONDS] [RUNS]
# Makes a 5.1 448 kbit/s and a 2.0 192 kbit/s stream of SECONDS (default 600) of tones over noise
# with ffmpeg's AC-3 encoder, and decodes each RUNS times (default 7) to 16-bit stereo with
# `aurivox-decode IN -` and `ffmpeg -i IN -ac 2 -f s16le -` (both to /dev/null, process start-up
# included), the two tools taking turns run by run so that load from elsewhere hits both alike.
# Prints the median wall and CPU times as times real time and the time ratio aurivox/ffmpeg (below
# 1.0: Aurivox is faster).
set -euo pipefail

decoder=${1:?usage: run-bench.sh AURIVOX_DECODE WORKDIR [SECONDS] [RUNS]}
work=${2:?usage: run-bench.sh AURIVOX_DECODE WORKDIR [SECONDS] [RUNS]}
seconds=${3:-600}
runs=${4:-7}
mkdir -p "$work"

ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }

make_stream() { # name layout channels bitrate
  local out="$work/$1_${seconds}s.ac3"
  if [ ! -f "$out" ]; then
    local exprs=() i
    for ((i = 0; i < $3; i++)); do
      exprs+=("0.3*sin(2*PI*$((220 + 110 * i))*t)*(1+0.5*sin(2*PI*0.$((i + 3))*t))+0.05*(random($i)-0.5)")
    done
    ff -f lavfi -i "aevalsrc=$(IFS='|'; echo "${exprs[*]}"):s=48000:d=$seconds:c=$2" -c:a ac3 -b:a "$4" "$out"
  fi
  echo "$out"
}

# One timed run: prints wall and CPU (user + system) seconds.
timed() {
  local TIMEFORMAT='%R %U %S' t
  t=$( { time "$@" > /dev/null 2> /dev/null; } 2>&1 )
  echo "$t" | awk '{print $1, $2 + $3}'
}

median() { sort -g | sed -n "$(( (runs + 1) / 2 ))p"; }

xrt() { echo "$seconds / $1" | bc -l; }

printf '%-16s %-5s %10s %11s %10s %11s %8s\n' stream time "aurivox s" "aurivox xRT" "ffmpeg s" "ffmpeg xRT" ratio
for spec in "5.1_448k 5.1 6 448k" "2.0_192k stereo 2 192k"; do
  set -- $spec
  in=$(make_stream "$1" "$2" "$3" "$4")
  ours=("$decoder" "$in" -)
  theirs=(ffmpeg -hide_banner -loglevel error -nostdin -i "$in" -ac 2 -f s16le -)
  "${ours[@]}" > /dev/null   # warm the file cache for both
  "${theirs[@]}" > /dev/null
  ours_wall=() ours_cpu=() theirs_wall=() theirs_cpu=()
  for ((i = 0; i < runs; i++)); do
    read -r w c <<< "$(timed "${ours[@]}")"
    ours_wall+=("$w") ours_cpu+=("$c")
    read -r w c <<< "$(timed "${theirs[@]}")"
    theirs_wall+=("$w") theirs_cpu+=("$c")
  done
  for kind in cpu wall; do
    if [ $kind = cpu ]; then
      a=$(printf '%s\n' "${ours_cpu[@]}" | median) b=$(printf '%s\n' "${theirs_cpu[@]}" | median)
    else
      a=$(printf '%s\n' "${ours_wall[@]}" | median) b=$(printf '%s\n' "${theirs_wall[@]}" | median)
    fi
    printf '%-16s %-5s %10.4f %11.0f %10.4f %11.0f %8.3f\n' "$1" $kind "$a" "$(xrt "$a")" "$b" "$(xrt "$b")" \
      "$(echo "$a / $b" | bc -l)"
  done
done
echo "($seconds s streams, median of $runs alternating runs, process start-up included; ratio = aurivox / ffmpeg time)"
