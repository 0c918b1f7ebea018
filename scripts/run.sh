#!/usr/bin/env bash
# Installs what is missing, builds the program, and runs the main job on INPUT (default: the bundled
# sample): every picture as a JPEG and an AVI file (Motion JPEG video, PCM sound), written to ./out
# through a project file run by `vistrel-cli`, which needs no display.
set -euo pipefail
cd "$(dirname "$0")/.."
input=${1:-samples/sample.mpg}
if [ ! -f "$input" ]; then
  echo "No such input file: $input" >&2
  exit 1
fi
input=$(realpath "$input")
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target vistrel-cli

out=$(realpath -m out)
mkdir -p "$out"
stem=$(basename "${input%.*}")
project="$out/$stem.ini"
# MJPG as the 32-bit FOURCC the project format stores (first character in the low byte).
mjpg=$(( 0x47504A4D ))
{
  echo "[SRC]"
  echo "SRC_NAME000=$input"
  echo "[DST]"
  echo "DST_NAME=$out/$stem.avi"
  echo "[AVI]"
  echo "AVI_HANDLER=$mjpg"
  echo "AVI_QUALITY=90"
  echo "WAV_COMP=1"
  echo "[FILTER_SECTION]"
  echo "HANISITEI=0"
  echo "INTERLACED=0"
} > "$project"
rm -f "$out/$stem "[0-9]*.jpg "$out/Enc0001_$stem.avi"

build/bin/vistrel-cli --no-log-program --out "$out" --images jpg --interval 1 "$project"

jpgs=$(find "$out" -maxdepth 1 -name "$stem [0-9]*.jpg" | wc -l)
avi="$out/Enc0001_$stem.avi"
echo
echo "Project file: $project"
echo "Wrote $jpgs JPEG pictures: $out/$stem 0000001.jpg ... (one per picture)"
if [ -f "$avi" ]; then
  echo "Wrote $avi ($(du -h "$avi" | cut -f1))"
  if command -v ffprobe >/dev/null; then
    ffprobe -v error -show_entries stream=codec_type,codec_name,width,height,sample_rate,channels,duration \
      -of compact=p=0:nk=0 "$avi" | sed 's/^/  /'
  fi
fi
