#!/usr/bin/env bash
# A 2 GB transport stream against a 2 GB program stream holding the same pictures and sound, run by
# hand: how long vistrel-cli takes to open each and convert a range at its end to MP4 (H.264, AAC):
#
#   bench/large-source.sh [--rounds N] [--cli PATH] [--work DIR] [--gigabytes G]
#
# Makes (once, kept in the work folder) 60 s of 720x480 29.97 fps MPEG-2 video at a DVD bit rate with
# AC-3 stereo, then loops it with the ffmpeg command into a program stream and a transport stream of
# about G GB each (default 2). Two jobs on each: the range of the last five seconds (the open, the
# seek and a few pictures; a range that starts inside the last second of data plays from the start)
# and the range of the last minute. The two containers take turns, ROUNDS times
# (default 3); the table holds the medians of the wall times and the ratio transport/program. Wall
# times mean something only on an otherwise idle machine.
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
rounds=3
cli=$root/build/bin/vistrel-cli
work=$root/build/bench-large
gigabytes=2
while [ $# -gt 0 ]; do
  case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --cli) cli=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --gigabytes) gigabytes=$2; shift 2 ;;
    *) echo "usage: $0 [--rounds N] [--cli PATH] [--work DIR] [--gigabytes G]" >&2; exit 2 ;;
  esac
done
mkdir -p "$work"
ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }

clip=$work/clip.mpg
if [ ! -f "$clip" ]; then
  ff -f lavfi -i "testsrc2=size=720x480:rate=30000/1001:duration=60,noise=alls=12:allf=t" \
     -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=60" -c:v mpeg2video -b:v 7M \
     -maxrate 9M -bufsize 1835k -g 15 -bf 2 -c:a ac3 -b:a 192k -ac 2 -f dvd "$clip"
fi
loops=$(( gigabytes * 1024 * 1024 * 1024 / $(stat -c %s "$clip") ))
for kind in mpg ts; do
  big=$work/large.$kind
  [ -f "$big" ] && continue
  format=dvd
  [ "$kind" = ts ] && format=mpegts
  ff -stream_loop "$loops" -i "$clip" -map 0:v -map 0:a -c copy -f "$format" "$big"
done

# A project converting [start, end) of a source to MP4; positions as the signed 32-bit halves the
# project file keeps.
project() { # source start end path
  local start=$2 end=$3
  half() { local v=$(( $1 & 0xFFFFFFFF )); [ "$v" -ge 2147483648 ] && v=$(( v - 4294967296 )); echo "$v"; }
  cat >"$4" <<INI
[SRC]
SRC_NAME000=$1
[DST]
DST_NAME=$work/out/$(basename "$4" .ini).mp4
[FILTER_SECTION]
HANISITEI=1
KAISI_L=$(half "$start")
KAISI_H=$(( start >> 32 ))
OWARI_L=$(half "$end")
OWARI_H=$(( end >> 32 ))
INI
}

declare -A times
run() { # kind job seconds
  local big=$work/large.$1 size bytes
  size=$(stat -c %s "$big")
  bytes=$(( size / (loops + 1) * $3 / 60 ))
  project "$big" $(( size - bytes )) "$size" "$work/$1-$2.ini"
  rm -rf "$work/out"
  mkdir -p "$work/out"
  local t0=$EPOCHREALTIME
  XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state "$cli" --quiet --no-journal --out "$work/out" \
    "$work/$1-$2.ini" >/dev/null
  local t1=$EPOCHREALTIME
  times[$1-$2]+="$(echo "$t1 - $t0" | bc) "
}

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

for round in $(seq 1 "$rounds"); do
  order=(mpg ts)
  [ $(( round % 2 )) -eq 0 ] && order=(ts mpg)
  for kind in "${order[@]}"; do
    sync
    run "$kind" last-5-s 5
    run "$kind" last-minute 60
  done
done

printf '%-12s %14s %14s %8s\n' job "program s" "transport s" ratio
for job in last-5-s last-minute; do
  p=$(echo "${times[mpg-$job]}" | median)
  t=$(echo "${times[ts-$job]}" | median)
  printf '%-12s %14.2f %14.2f %8.2f\n' "$job" "$p" "$t" "$(echo "$t / $p" | bc -l)"
done
printf 'sizes: program %s bytes, transport %s bytes\n' "$(stat -c %s "$work/large.mpg")" "$(stat -c %s "$work/large.ts")"
