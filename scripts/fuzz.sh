#!/usr/bin/env bash
# Runs the libFuzzer targets of the sanitizer build for SECONDS each (default 600), one after the
# other, each from its seeds: every target or the ones named. The seeds in the source tree are only
# read; what a run adds goes to build-san/fuzz/<target>/corpus, and the inputs that crash, leak or
# time out go to build-san/fuzz/<target>/crashes. Not part of scripts/test.sh.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=600
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi

[ -f build-san/build.ninja ] || scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVISTREL_SANITIZE=ON -DVISTREL_BUILD_BENCH=OFF >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for list in build-san/fuzz-targets/*.txt; do
    targets+=("$(basename "$list" .txt)")
  done
fi
for t in "${targets[@]}"; do
  [ -f "build-san/fuzz-targets/$t.txt" ] || { echo "fuzz.sh: no fuzz target $t" >&2; exit 2; }
done
cmake --build build-san --target "${targets[@]}"
# Some targets take their seeds from the shared media fixtures.
ctest --test-dir build-san -R '^make_fixtures$' >/dev/null

status=0
for t in "${targets[@]}"; do
  { read -r program; read -r seeds || true; } <"build-san/fuzz-targets/$t.txt"
  work=$PWD/build-san/fuzz/$t
  mkdir -p "$work/corpus" "$work/crashes"
  before=$(find "$work/corpus" -type f | wc -l)
  echo "== $t: ${seconds} s, corpus $work/corpus, crashes $work/crashes"
  # A home of its own for each run, so no target reaches the user's settings.
  home=$(mktemp -d)
  set +e
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state XDG_VIDEOS_DIR=$home/videos \
    QT_QPA_PLATFORM=offscreen \
    "$program" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/crashes/" "$work/corpus" ${seeds:+"$seeds"} >"$work/log.txt" 2>&1
  rc=$?
  set -e
  rm -rf "$home"
  after=$(find "$work/corpus" -type f | wc -l)
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log.txt" | grep -o '[0-9]*$' || true)
  echo "   exit $rc, ${runs:-?} executions, $((after - before)) new corpus entries, log $work/log.txt"
  if [ $rc -ne 0 ]; then
    status=1
    grep -m1 -E 'ERROR: |runtime error:' "$work/log.txt" || true
    ls "$work/crashes"
  fi
done
exit $status
