#!/usr/bin/env bash
# Vistrel's main jobs against the ffmpeg command line on the same DVD-like material, run by hand:
#
#   bench/compare.sh [--rounds N] [--cli PATH] [--extract PATH] [--jobs LIST] [--work DIR]
#                    [--quality Q] [--jpeg-q N] [-- EXTRA VISTREL-CLI ARGUMENTS...]
#
# Makes (once, kept in the work folder) 60 s of 720x480 29.97 fps MPEG-2 video in an MPEG-2 program
# stream at a DVD bit rate, a moving test pattern with noise, with AC-3 5.1 448 kbit/s sound, and a
# 6 s clip of the same kind to match qualities on. Each job runs with Vistrel and with the ffmpeg
# command doing the same work, the two taking turns (the first changing every round), ROUNDS times
# (default 3), each after a sync; the table holds the medians: wall and CPU (user + system) time
# ratios Vistrel/ffmpeg, output sizes and peak resident memories. Jobs (numbers or names for
# --jobs, comma-separated; default all):
#   1 mjpg   MJPG AVI + 16-bit PCM stereo       5 bmp    every picture as BMP
#   2 wmv    WMV 640x480 wmv1 872k + wmav2 128k 6 jpg30  every 30th picture as JPEG
#   3 jpg    every picture as JPEG              7 ac3    the AC-3 track unconverted
#   4 png    every picture as PNG              8 mp4    MP4 H.264 fast, quality 22, AAC 160k stereo
# Each side's output is matched on the clip so that Vistrel's is never the bigger, and Vistrel never
# wins by writing less: for the MJPG AVI, Vistrel's quality is Q (default 90) and ffmpeg's -q:v the
# coarsest whose output is not smaller; for JPEG files ffmpeg's -q:v is N (default 2) and Vistrel's
# quality the finest whose output is not bigger (libjpeg's steps are finer). Vistrel's every
# 30th picture is the 30th, 60th, ... (ffmpeg's n = 29, 59, ...), and ffmpeg selects the same ones. The extra arguments
# go to every vistrel-cli run; the AC-3 job runs bench_extract_audio (the batch command line has no
# extraction). The MP4 job also runs HandBrakeCLI (installed from Debian's handbrake-cli when
# missing) with the same x264 and AAC settings, in turn with the other two, all three at quality
# (-q, -crf) 22; its own table compares Vistrel with the faster of them. Wall times mean something
# only on an otherwise idle machine.
set -euo pipefail
export LC_ALL=C # bc and $EPOCHREALTIME agree on the decimal point

root=$(cd "$(dirname "$0")/.." && pwd)
rounds=3
cli=$root/build/bin/vistrel-cli
extract=$root/build/bench/engine/bench_extract_audio
jobs=all
work=$root/build/bench-compare
quality=90
jpeg_q=2
image_quality=$quality
extra=()

usage() {
  awk 'NR > 1 && !/^#/ {exit} NR > 1 {sub(/^# ?/, ""); print}' "$0" >&2
  exit 2
}

while [ $# -gt 0 ]; do
  case $1 in
    --rounds) rounds=${2:?}; shift 2 ;;
    --cli) cli=${2:?}; shift 2 ;;
    --extract) extract=${2:?}; shift 2 ;;
    --jobs) jobs=${2:?}; shift 2 ;;
    --work) work=${2:?}; shift 2 ;;
    --quality) quality=${2:?}; shift 2 ;;
    --jpeg-q) jpeg_q=${2:?}; shift 2 ;;
    --) shift; extra=("$@"); break ;;
    -h | --help) usage ;;
    *) echo "unknown option: $1" >&2; usage ;;
  esac
done
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "--rounds takes a positive number" >&2; exit 2; }
if ! [[ $quality =~ ^[0-9]+$ ]] || ((quality < 1 || quality > 100)); then
  echo "--quality takes 1 to 100" >&2
  exit 2
fi
if ! [[ $jpeg_q =~ ^[0-9]+$ ]] || ((jpeg_q < 1 || jpeg_q > 31)); then
  echo "--jpeg-q takes 1 to 31" >&2
  exit 2
fi
[ -x "$cli" ] || { echo "no vistrel-cli at $cli (build it: ninja -C build vistrel-cli)" >&2; exit 1; }

install_package() {
  if [ "$(id -u)" = 0 ]; then apt-get install -y -q "$1" >/dev/null; else sudo apt-get install -y -q "$1" >/dev/null; fi
}
[ -x /usr/bin/time ] || install_package time

all_jobs=(mjpg wmv jpg png bmp jpg30 ac3 mp4)
selected=()
IFS=, read -r -a wanted <<<"$jobs"
for w in "${wanted[@]}"; do
  if [ "$w" = all ]; then
    selected=("${all_jobs[@]}")
  elif [[ $w =~ ^[1-8]$ ]]; then
    selected+=("${all_jobs[w - 1]}")
  elif [[ " ${all_jobs[*]} " == *" $w "* ]]; then
    selected+=("$w")
  else
    echo "unknown job: $w" >&2
    exit 2
  fi
done
if [[ " ${selected[*]} " == *" ac3 "* ]] && [ ! -x "$extract" ]; then
  echo "no bench_extract_audio at $extract (ninja -C build bench_extract_audio)" >&2
  exit 1
fi
if [[ " ${selected[*]} " == *" mp4 "* ]] && ! command -v HandBrakeCLI >/dev/null; then
  install_package handbrake-cli
fi

mkdir -p "$work"
work=$(cd "$work" && pwd)
out=$work/out
# Vistrel's settings live here, never in the user's own.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_STATE_HOME=$work/home/.state
mkdir -p "$HOME"

ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }

# make_material SECONDS FILE: the DVD-like program stream.
make_material() {
  [ -s "$2" ] && return
  local tones=() i
  for ((i = 0; i < 6; i++)); do
    tones+=("0.2*sin(2*PI*$((110 * (i + 2)))*t)*(1+0.5*sin(2*PI*0.$((i + 3))*t))+0.03*(random($i)-0.5)")
  done
  ff -f lavfi -i "testsrc2=size=720x480:rate=30000/1001,noise=alls=10:allf=t+u" \
    -f lavfi -i "aevalsrc=$(IFS='|'; echo "${tones[*]}"):s=48000:c=5.1" \
    -t "$1" -frames:v "$(($1 * 30000 / 1001))" \
    -c:v mpeg2video -pix_fmt yuv420p -b:v 6M -maxrate 9.8M -bufsize 1835k -g 15 -bf 2 -aspect 4:3 \
    -c:a ac3 -b:a 448k -ar 48000 -f dvd "$2.part"
  mv "$2.part" "$2"
}
echo "material: $work/dvd60.mpg (60 s), $work/clip.mpg (6 s)" >&2
make_material 60 "$work/dvd60.mpg"
make_material 6 "$work/clip.mpg"

# The JPEG quality of image files is a stored setting: the profile Vistrel reads at start.
write_settings() {
  mkdir -p "$XDG_CONFIG_HOME/Software/ZELT"
  printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\ZELT\\Vistrel\\DATA]\n"quality"=dword:%08x\n' \
    "$image_quality" >"$XDG_CONFIG_HOME/Software/ZELT/Vistrel.reg"
}

# project SOURCE KIND: writes a project file (AVI with MJPG, WMV through a system profile, or MP4)
# and prints its path.
project() {
  local file=$work/$2.ini
  {
    echo "[SRC]"
    echo "SRC_NAME000=$1"
    echo "[DST]"
    if [ "$2" = wmv ]; then
      echo "DST_NAME=$out/material.wmv"
      echo "[WMV]"
      echo "WMV_VER=1" # version 7 list: entry 16 is 640x480 (1M), wmv1 872 kbit/s, wma 128 kbit/s
      echo "WMV7=16"
    elif [ "$2" = mp4 ]; then
      echo "DST_NAME=$out/material.mp4"
      echo "[MP4]"
      echo "MP4_CODEC=0"
      echo "MP4_RATE_MODE=0"
      echo "MP4_CRF=22"
      echo "MP4_PRESET=fast"
      echo "MP4_AAC_BITRATE=160"
    else
      echo "DST_NAME=$out/material.avi"
      echo "[AVI]"
      echo "AVI_HANDLER=$((0x47504A4D))" # MJPG, first character in the low byte
      echo "AVI_QUALITY=$quality"
      echo "WAV_COMP=1"
    fi
    echo "[FILTER_SECTION]"
    echo "HANISITEI=0"
    echo "INTERLACED=0"
  } >"$file"
  echo "$file"
}

# vistrel_command JOB SOURCE: the command line of Vistrel's side of JOB.
vistrel_command() {
  local cli_run=("$cli" --progress none --out "$out" "${extra[@]}") kind=avi
  case $1 in
    wmv | mp4) kind=$1 ;;
    jpg | png | bmp) cli_run+=(--video none --images "$1" --interval 1) ;;
    jpg30) cli_run+=(--video none --images jpg --interval 30) ;;
    ac3) cli_run=("$extract" "$2" "$out") ;;
  esac
  [ "$1" = ac3 ] || cli_run+=("$(project "$2" "$kind")")
  echo "${cli_run[*]@Q}"
}

# ffmpeg_command JOB SOURCE Q: the command line of ffmpeg's side of JOB at -q:v Q.
ffmpeg_command() {
  local run="ffmpeg -hide_banner -loglevel error -nostdin -y -i ${2@Q} -map 0:v:0"
  case $1 in
    mjpg) echo "$run -map 0:a:0 -c:v mjpeg -qmin 1 -q:v $3 -c:a pcm_s16le -ac 2 ${out@Q}/ff.avi" ;;
    wmv) echo "$run -map 0:a:0 -s 640x480 -c:v wmv1 -b:v 872k -c:a wmav2 -b:a 128k -ar 44100 -ac 2 ${out@Q}/ff.wmv" ;;
    jpg) echo "$run -qmin 1 -q:v $3 ${out@Q}/ff%07d.jpg" ;;
    png | bmp) echo "$run ${out@Q}/ff%07d.$1" ;;
    jpg30) echo "$run -vf select='not(mod(n+1\\,30))' -vsync 0 -qmin 1 -q:v $3 ${out@Q}/ff%07d.jpg" ;;
    ac3) echo "ffmpeg -hide_banner -loglevel error -nostdin -y -i ${2@Q} -map 0:a:0 -c copy ${out@Q}/ff.ac3" ;;
    mp4) echo "$run -map 0:a:0 -c:v libx264 -preset fast -crf 22 -c:a aac -b:a 160k -ac 2 ${out@Q}/ff.mp4" ;;
  esac
}

# handbrake_command SOURCE: HandBrakeCLI's side of the MP4 job.
handbrake_command() {
  echo "HandBrakeCLI -i ${1@Q} -o ${out@Q}/hb.mp4 -e x264 --encoder-preset fast -q 22 -E av_aac -B 160" \
    "--mixdown stereo"
}

# measure COMMAND: runs it in an empty output folder; prints wall, CPU, peak KB and output bytes.
measure() {
  rm -rf "$out" && mkdir -p "$out"
  write_settings
  sync # the last run's files reach the disk before this one is timed
  # The wall time to the microsecond: time's own has hundredths, too coarse for the short jobs.
  local start=$EPOCHREALTIME
  if ! /usr/bin/time -f '%U %S %M' -o "$work/time" bash -c "$1" >"$work/log" 2>&1; then
    echo "failed: $1" >&2
    cat "$work/log" >&2
    exit 1
  fi
  local wall user sys peak
  wall=$(echo "$EPOCHREALTIME - $start" | bc -l)
  read -r user sys peak <"$work/time"
  echo "$wall $(echo "$user + $sys" | bc -l) $peak $(du -sb "$out" | cut -f1)"
}

# clip_bytes SIDE JOB SETTING: the output size of one side's JOB on the clip at -q:v or quality SETTING.
clip_bytes() {
  local bytes
  if [ "$1" = v ]; then
    image_quality=$3
    read -r _ _ _ bytes <<<"$(measure "$(vistrel_command "$2" "$work/clip.mpg")")"
  else
    read -r _ _ _ bytes <<<"$(measure "$(ffmpeg_command "$2" "$work/clip.mpg" "$3")")"
  fi
  echo "$bytes"
}

# match_mjpg: the coarsest ffmpeg -q:v (1-31) whose MJPG AVI of the clip is not smaller than Vistrel's.
match_mjpg() {
  local ours low=1 high=31 mid
  ours=$(clip_bytes v mjpg "$image_quality")
  while ((low < high)); do
    mid=$(((low + high + 1) / 2))
    if (($(clip_bytes f mjpg "$mid") >= ours)); then low=$mid; else high=$((mid - 1)); fi
  done
  echo "MJPG AVI: Vistrel quality $quality, ffmpeg -q:v $low (clip: Vistrel $ours bytes," \
    "ffmpeg $(clip_bytes f mjpg "$low") bytes)" >&2
  echo "$low"
}

# match_jpeg: the finest Vistrel JPEG quality (1-100) whose files of the clip are not bigger than
# ffmpeg's at -q:v N.
match_jpeg() {
  local theirs low=1 high=100 mid
  theirs=$(clip_bytes f jpg "$jpeg_q")
  while ((low < high)); do
    mid=$(((low + high + 1) / 2))
    if (($(clip_bytes v jpg "$mid") <= theirs)); then low=$mid; else high=$((mid - 1)); fi
  done
  echo "JPEG files: ffmpeg -q:v $jpeg_q, Vistrel quality $low (clip: Vistrel $(clip_bytes v jpg "$low")" \
    "bytes, ffmpeg $theirs bytes)" >&2
  echo "$low"
}

median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
ratio() { echo "scale=2; $1 / $2" | bc -l | sed 's/^\./0./'; }
mb() { echo "scale=1; $1 / 1048576" | bc -l | sed 's/^\./0./'; }

# q: ffmpeg's -q:v per job; shown: Vistrel's quality/ffmpeg's -q:v for the table.
declare -A q shown
for job in "${selected[@]}"; do q[$job]=- shown[$job]=-; done
[ -z "${q[mp4]:-}" ] || shown[mp4]=22/22
if [ -n "${q[mjpg]:-}" ]; then
  q[mjpg]=$(match_mjpg)
  shown[mjpg]=$quality/${q[mjpg]}
fi
if [ -n "${q[jpg]:-}${q[jpg30]:-}" ]; then
  image_quality=$(match_jpeg)
  for job in jpg jpg30; do
    [ -z "${q[$job]:-}" ] || q[$job]=$jpeg_q shown[$job]=$image_quality/$jpeg_q
  done
fi

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores" >&2
declare -A results
for ((round = 1; round <= rounds; round++)); do
  for job in "${selected[@]}"; do
    echo "round $round/$rounds: $job" >&2
    # Who goes first changes every round, so neither side always meets the other's leftovers.
    sides=(v f)
    ((round % 2)) || sides=(f v)
    for side in "${sides[@]}"; do
      if [ "$side" = v ]; then
        results[$job,v]+="$(measure "$(vistrel_command "$job" "$work/dvd60.mpg")")"$'\n'
      else
        results[$job,f]+="$(measure "$(ffmpeg_command "$job" "$work/dvd60.mpg" "${q[$job]}")")"$'\n'
      fi
    done
    if [ "$job" = mp4 ]; then
      results[$job,h]+="$(measure "$(handbrake_command "$work/dvd60.mpg")")"$'\n'
    fi
  done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)" >&2

# column SIDE FIELD JOB: the median of one measured field over the rounds.
column() { printf '%s' "${results[$3,$1]}" | awk -v f="$2" 'NF {print $f}' | median; }

printf '%-6s %6s %8s %8s %6s %8s %8s %6s %9s %9s %7s %7s\n' job quality "V wall" "F wall" wall "V cpu" \
  "F cpu" cpu "V MB" "F MB" "V MB rss" "F MB rss"
for job in "${selected[@]}"; do
  vw=$(column v 1 "$job") fw=$(column f 1 "$job")
  vc=$(column v 2 "$job") fc=$(column f 2 "$job")
  vm=$(column v 3 "$job") fm=$(column f 3 "$job")
  vs=$(column v 4 "$job") fs=$(column f 4 "$job")
  printf '%-6s %6s %8.3f %8.3f %6s %8.2f %8.2f %6s %9s %9s %7s %7s\n' "$job" "${shown[$job]}" "$vw" "$fw" \
    "$(ratio "$vw" "$fw")" "$vc" "$fc" "$(ratio "$vc" "$fc")" "$(mb "$vs")" "$(mb "$fs")" \
    "$(mb $((vm * 1024)))" "$(mb $((fm * 1024)))"
done
echo "V: Vistrel, F: ffmpeg; quality: Vistrel's/ffmpeg's -q:v; times in seconds, medians of $rounds" \
  "rounds; wall and cpu without a side: V/F"

if [ -n "${results[mp4,h]:-}" ]; then
  vw=$(column v 1 mp4) fw=$(column f 1 mp4) hw=$(column h 1 mp4)
  vs=$(column v 4 mp4) fs=$(column f 4 mp4) hs=$(column h 4 mp4)
  faster=$fw
  (($(echo "$hw < $fw" | bc -l))) && faster=$hw
  echo
  printf '%-34s %8s %9s %9s\n' "MP4 H.264 fast, q 22, AAC 160k" wall cpu MB
  for side in v:Vistrel h:HandBrakeCLI f:"ffmpeg"; do
    printf '%-34s %8.2f %9.2f %9s\n' "${side#*:}" "$(column "${side%%:*}" 1 mp4)" "$(column "${side%%:*}" 2 mp4)" \
      "$(mb "$(column "${side%%:*}" 4 mp4)")"
  done
  echo "Vistrel / faster wall: $(ratio "$vw" "$faster"); size Vistrel / HandBrakeCLI $(ratio "$vs" "$hs")," \
    "Vistrel / ffmpeg $(ratio "$vs" "$fs")"
fi
