#!/usr/bin/env bash
# Decode speed of aurivox-decode against ffmpeg on the same AC-3 files, in the same run:
#   run-bench.sh AURIVOX_DECODE WORKDIR [SECONDS] [RUNS] [BASELINE_DECODE]
# Makes a 5.1 448 kbit/s and a 2.0 192 kbit/s stream of SECONDS (default 600) of tones over noise
# with ffmpeg's AC-3 encoder, and decodes each RUNS times (default 7) to 16-bit stereo with
# `aurivox-decode IN -` and `ffmpeg -i IN -ac 2 -f s16le -` (both to /dev/null, process start-up
# included), the tools taking turns run by run so that load from elsewhere hits them alike.
# Prints the median wall and CPU times as times real time and the time ratio aurivox/ffmpeg (below
# 1.0: Aurivox is faster). BASELINE_DECODE, another aurivox-decode (say a copy saved before a change,
# with its libaurivox.so.1 beside it, which it then loads), takes its turn as well and adds its
# times and the ratio aurivox/baseline.
set -euo pipefail

usage="usage: run-bench.sh AURIVOX_DECODE WORKDIR [SECONDS] [RUNS] [BASELINE_DECODE]"
decoder=${1:?$usage}
work=${2:?$usage}
seconds=${3:-600}
runs=${4:-7}
baseline=${5:-}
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

# The command line of an aurivox-decode run, with the library beside it first on the library path.
ours() { # decoder input
  printf '%q ' env LD_LIBRARY_PATH="$(cd "$(dirname "$1")" && pwd)" "$1" "$2" -
}

tools=(aurivox ffmpeg)
[ -z "$baseline" ] || tools+=(baseline)
header=(stream time "aurivox s" "aurivox xRT" "ffmpeg s" "ffmpeg xRT" "vs ffmpeg")
[ -z "$baseline" ] || header+=("baseline s" "baseline xRT" "vs base")
printf '%-10s %-5s' "${header[0]}" "${header[1]}"
printf ' %12s' "${header[@]:2}"
printf '\n'
for spec in "5.1_448k 5.1 6 448k" "2.0_192k stereo 2 192k"; do
  set -- $spec
  in=$(make_stream "$1" "$2" "$3" "$4")
  declare -A command=(
    [aurivox]="$(ours "$decoder" "$in")"
    [ffmpeg]="$(printf '%q ' ffmpeg -hide_banner -loglevel error -nostdin -i "$in" -ac 2 -f s16le -)"
  )
  [ -z "$baseline" ] || command[baseline]="$(ours "$baseline" "$in")"
  for tool in "${tools[@]}"; do # warm the file cache and the libraries
    eval "${command[$tool]}" > /dev/null
  done
  declare -A wall=() cpu=()
  for ((i = 0; i < runs; i++)); do
    for tool in "${tools[@]}"; do
      read -r w c <<< "$(eval "timed ${command[$tool]}")"
      wall[$tool]+="$w " cpu[$tool]+="$c "
    done
  done
  for kind in cpu wall; do
    declare -A med=()
    for tool in "${tools[@]}"; do
      if [ $kind = cpu ]; then list=${cpu[$tool]}; else list=${wall[$tool]}; fi
      med[$tool]=$(printf '%s\n' $list | median)
    done
    printf '%-10s %-5s %12.4f %12.0f %12.4f %12.0f %12.3f' "$1" $kind "${med[aurivox]}" \
      "$(xrt "${med[aurivox]}")" "${med[ffmpeg]}" "$(xrt "${med[ffmpeg]}")" \
      "$(echo "${med[aurivox]} / ${med[ffmpeg]}" | bc -l)"
    if [ -n "$baseline" ]; then
      printf ' %12.4f %12.0f %12.3f' "${med[baseline]}" "$(xrt "${med[baseline]}")" \
        "$(echo "${med[aurivox]} / ${med[baseline]}" | bc -l)"
    fi
    printf '\n'
  done
  unset command wall cpu med
done
echo "($seconds s streams, median of $runs alternating runs, process start-up included; vs = aurivox time / the other's)"
