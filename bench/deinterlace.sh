#!/usr/bin/env bash
# What deinterlacing costs and gives, against the ffmpeg command line on the same sources, run by hand:
#
#   bench/deinterlace.sh [--cli PATH] [--work DIR] [--seconds N]
#
# Makes (kept in the work folder) two 720x480 29.97 fps MPEG-2 program streams with AC-3 sound, a
# moving test pattern with noise at a DVD bit rate: one coded as progressive frames, one coded as
# interlaced fields, each field its own moment. Then, with fresh stored settings (the defaults):
# - progressive: `vistrel-cli --to mp4` against ffmpeg's libx264 at the same CRF and preset (22,
#   fast) with the same AAC; PSNR of each against the source's decode, and the video stream sizes;
# - interlaced: `vistrel-cli --to mp4` (automatic) and a project with each field a picture, against
#   the source through FFmpeg's bwdif (one picture per frame, and send_field), plus the share of
#   pictures that FFmpeg's idet still finds interlaced (combing), with no deinterlacing as the
#   comparison.
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
cli=$root/build/bin/vistrel-cli
work=$root/build/bench-deinterlace
seconds=10
while [ $# -gt 0 ]; do
  case $1 in
    --cli) cli=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    *) echo "usage: $0 [--cli PATH] [--work DIR] [--seconds N]" >&2; exit 2 ;;
  esac
done
mkdir -p "$work"
ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }

pattern="testsrc2=size=720x480:rate=%s:duration=$seconds,noise=alls=12:allf=t"
dvd=(-c:v mpeg2video -b:v 6M -maxrate 9M -bufsize 1835k -g 15 -bf 2 -c:a ac3 -b:a 192k -f dvd)
tone=(-f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$seconds")
prog=$work/progressive.mpg
inter=$work/interlaced.mpg
[ -f "$prog" ] || ff -f lavfi -i "$(printf "$pattern" 30000/1001)" "${tone[@]}" "${dvd[@]}" "$prog"
[ -f "$inter" ] || ff -f lavfi -i "$(printf "$pattern" 60000/1001)" "${tone[@]}" \
  -vf tinterlace=mode=interleave_top -flags +ilme+ildct -top 1 "${dvd[@]}" "$inter"

# PSNR (average over Y, U, V) of A against B after FILTER on B, picture by picture in order.
psnr() { # a b filter
  ffmpeg -hide_banner -nostdin -i "$1" -i "$2" -lavfi \
    "[0:v]settb=1/1000,setpts=N[a];[1:v]$3settb=1/1000,setpts=N[b];[a][b]psnr" -f null - 2>&1 |
    sed -n 's/.*PSNR .*average:\([0-9.inf]*\).*/\1/p'
}
video_bytes() {
  ffprobe -v error -select_streams v -show_entries packet=size -of csv=p=0 "$1" | awk '{s += $1} END {print s}'
}
# Share of pictures idet calls interlaced (top or bottom field first), in percent.
combed() {
  ffmpeg -hide_banner -nostdin -i "$1" -vf idet -an -f null - 2>&1 |
    sed -n 's/.*Multi frame detection: TFF: *\([0-9]*\) BFF: *\([0-9]*\) Progressive: *\([0-9]*\).*/\1 \2 \3/p' |
    awk '{printf "%.1f", 100 * ($1 + $2) / ($1 + $2 + $3)}'
}
vistrel() { # out-folder sources-or-project... ; fresh stored settings: the defaults
  rm -rf "$work/config" "$1"
  mkdir -p "$1"
  local out=$1
  shift
  XDG_CONFIG_HOME=$work/config "$cli" --no-log-program --progress none --out "$out" "$@" >/dev/null
  ls "$out"/Enc0001_*
}
project() { # source mode out
  printf '[SRC]\nSRC_NAME000=%s\n[DST]\nDST_NAME=%s.mp4\n[FILTER_SECTION]\nHANISITEI=0\nINTERLACED=%s\n' \
    "$1" "$3" "$2" >"$work/mode$2.ini"
  echo "$work/mode$2.ini"
}

echo "== progressive 720x480, ${seconds} s, H.264 CRF 22 fast, AAC 160k"
ours=$(vistrel "$work/prog-vistrel" --to mp4 "$prog")
peer=$work/prog-ffmpeg.mp4
ff -i "$prog" -c:v libx264 -crf 22 -preset fast -pix_fmt yuv420p -c:a aac -b:a 160k "$peer"
p_ours=$(psnr "$ours" "$prog" "")
p_peer=$(psnr "$peer" "$prog" "")
s_ours=$(video_bytes "$ours")
s_peer=$(video_bytes "$peer")
printf '%-28s %8s dB %10s bytes\n' "vistrel-cli --to mp4" "$p_ours" "$s_ours" "ffmpeg libx264" "$p_peer" "$s_peer"
awk -v a="$p_ours" -v b="$p_peer" -v x="$s_ours" -v y="$s_peer" \
  'BEGIN {printf "difference %+.2f dB, size %+.1f %%\n", a - b, 100 * (x - y) / y}'

echo "== interlaced 720x480, ${seconds} s"
auto=$(vistrel "$work/int-auto" --to mp4 "$inter")
fields=$(vistrel "$work/int-fields" "$(project "$inter" 5 "$work/int-fields/f")")
none=$(vistrel "$work/int-none" "$(project "$inter" 0 "$work/int-none/n")")
printf '%-28s %8s %14s %10s\n' "" "pictures" "PSNR vs bwdif" "combed %"
for row in "automatic:$auto:bwdif=mode=send_frame," "each field:$fields:bwdif=mode=send_field," \
  "none:$none:bwdif=mode=send_frame,"; do
  IFS=: read -r name file filter <<<"$row"
  count=$(ffprobe -v error -select_streams v -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$file")
  printf '%-28s %8s %11s dB %10s\n' "$name" "$count" "$(psnr "$file" "$inter" "$filter")" "$(combed "$file")"
done
