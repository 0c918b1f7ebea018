#!/usr/bin/env bash
# One batch split over 1, 2 and 3 shards on this machine, run by hand:
#
#   bench/shards.sh [--cli PATH] [--rounds N] [--work DIR] [--sources N] [--seconds S] [--to mp4|avi]
#                   [-- EXTRA VISTREL-CLI ARGUMENTS...]
#
# Makes (once, kept in the work folder) SOURCES (default 6) DVD-like MPEG-2 program streams of
# SECONDS (default 10) s each, 720x480 29.97 fps at 6 Mbit/s with AC-3 stereo, a moving test pattern
# with noise. Each round runs the batch as 1, 2 and 3 shards (`--shard K/N` in N processes started
# together, as the tasks of a job array on one node), each split into a fresh folder, the splits
# taking turns (the first changing every round); the table holds the median wall time per split and
# its speed-up over 1 shard, and every split's files are compared with the 1-shard run's (names and
# bytes). The batch writes MJPG AVI with PCM sound from wizard-style projects (--to avi, the
# default) or MP4 (H.264 + AAC, --to mp4; its files are not yet the same bytes across splits: a
# unit's MP4 pictures depend on the units run before it in the same process).
# Wall times mean something only on an otherwise idle machine.
set -euo pipefail
export LC_ALL=C

cli=build/bin/vistrel-cli rounds=3 work=${TMPDIR:-/tmp}/vistrel-bench-shards sources=6 seconds=10 to=avi
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --cli) cli=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --sources) sources=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --to) to=$2; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    *) echo "usage: see the head of $0" >&2; exit 2 ;;
  esac
done
cli=$(realpath "$cli")
mkdir -p "$work/sources" "$work/projects"
work=$(realpath "$work")
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state

inputs=()
for ((i = 1; i <= sources; i++)); do
  src=$work/sources/clip$i-${seconds}s.mpg
  [ -s "$src" ] || ffmpeg -hide_banner -loglevel error -nostdin -y \
    -f lavfi -i "testsrc2=size=720x480:rate=30000/1001:duration=$seconds,noise=alls=12:allf=t" \
    -f lavfi -i "sine=frequency=$((300 + 50 * i)):sample_rate=48000:duration=$seconds" \
    -c:v mpeg2video -b:v 6M -maxrate 9M -bufsize 1835k -g 15 -c:a ac3 -b:a 192k -ac 2 -f dvd "$src"
  inputs+=("$src")
done
# With avi, wizard-style MJPG projects with sound; with mp4, the sources themselves.
batch=()
if [ "$to" = avi ]; then
  for ((i = 1; i <= sources; i++)); do
    printf '[SRC]\nSRC_NAME000=%s\n[DST]\nDST_NAME=x.avi\n[AVI]\nAVI_HANDLER=1196444237\nAVI_QUALITY=70\nWAV_COMP=1\n' \
      "${inputs[i - 1]}" > "$work/projects/$i.ini"
    batch+=("$work/projects/$i.ini")
  done
else
  batch=(--to "$to" "${inputs[@]}")
fi

# Runs the batch as N shards at once into a fresh folder; prints the wall time in seconds.
run_split() {
  local n=$1 out=$work/out-$1 start k pids=()
  rm -rf "$out"
  sync
  start=$EPOCHREALTIME
  for ((k = 0; k < n; k++)); do
    "$cli" --progress none --shard "$k/$n" --out "$out" "${extra[@]}" "${batch[@]}" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || { echo "a shard of $n failed" >&2; exit 1; }; done
  echo "$EPOCHREALTIME - $start" | bc
}

same_files() {
  diff -q <(cd "$work/out-1" && ls) <(cd "$work/out-$1" && ls) >/dev/null || return 1
  local name
  while IFS= read -r name; do cmp -s "$work/out-1/$name" "$work/out-$1/$name" || return 1; done < <(cd "$work/out-1" && ls)
}

declare -A times
splits=(1 2 3)
for ((r = 0; r < rounds; r++)); do
  for ((j = 0; j < 3; j++)); do
    n=${splits[(j + r) % 3]}
    times[$n]+="$(run_split "$n") "
  done
  for n in 2 3; do
    same_files "$n" || { echo "the files of $n shards differ from those of 1" >&2; exit 1; }
  done
done

median() { tr ' ' '\n' | grep . | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
one=$(echo "${times[1]}" | median)
echo "$sources sources x ${seconds} s, --to $to, $(nproc) cores, $rounds rounds, ${extra[*]:-default options}"
printf '%-8s %10s %9s\n' shards "wall (s)" speed-up
for n in 1 2 3; do
  t=$(echo "${times[$n]}" | median)
  printf '%-8s %10.1f %9.2f\n' "$n" "$t" "$(echo "$one / $t" | bc -l)"
done
echo "files of 2 and 3 shards: the same names and bytes as of 1"
