#!/usr/bin/env bash
# The SHA-256 of aurivox-decode's PCM for every AC-3 stream under the given folders, one line per
# stream ("digest  path", sorted by path), to tell whether a change alters any decoded sample:
#   output-digests.sh AURIVOX_DECODE DIR... > before.txt
#   (change, rebuild)
#   output-digests.sh AURIVOX_DECODE DIR... > after.txt; diff before.txt after.txt
# Streams are the files named *.ac3 and, for program streams (*.vob, *.mpg), their AC-3 tracks, taken
# out unchanged by ffmpeg. The decoder's own folder goes first on the library path, so a copy of
# aurivox-decode saved with its libaurivox.so.1 beside it decodes with that library.
set -euo pipefail

decoder=${1:?usage: output-digests.sh AURIVOX_DECODE DIR...}
shift
[ $# -gt 0 ] || { echo "usage: output-digests.sh AURIVOX_DECODE DIR..." >&2; exit 2; }
libs=$(cd "$(dirname "$decoder")" && pwd)
tracks=$(mktemp -d)
trap 'rm -rf "$tracks"' EXIT

digest() { # stream label
  local sum
  sum=$(LD_LIBRARY_PATH="$libs${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" "$decoder" "$1" - | sha256sum)
  echo "${sum%% *}  $2"
}

find "$@" -type f \( -iname '*.ac3' -o -iname '*.vob' -o -iname '*.mpg' \) -print | sort |
while IFS= read -r file; do
  case ${file,,} in
    *.ac3) digest "$file" "$file" ;;
    *)
      # Every AC-3 track of the program stream, by its index; files ffprobe cannot read have none.
      { ffprobe -v quiet -select_streams a -show_entries stream=index,codec_name -of csv=p=0 "$file" || true; } |
      while IFS=, read -r index codec; do
        [ "$codec" = ac3 ] || continue
        out="$tracks/track.ac3"
        ffmpeg -v quiet -nostdin -y -i "$file" -map "0:$index" -c copy -f ac3 "$out"
        digest "$out" "$file#$index"
      done
      ;;
  esac
done
