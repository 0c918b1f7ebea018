#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the main build with all suites,
# the Slurm job array test on a one-node cluster started for it (and stopped by its PIDs however the
# test ends), then a clang sanitizer build with the libFuzzer targets and the sanitize-labelled
# suites.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
ctest --test-dir build --output-on-failure -j2 -LE slurm

scripts/slurm-one-node.sh install
slurm=$PWD/build/slurm
trap 'scripts/slurm-one-node.sh stop "$slurm"' EXIT
scripts/slurm-one-node.sh start "$slurm"
SLURM_CONF=$slurm/slurm.conf VISTREL_REQUIRE_SLURM=1 ctest --test-dir build --output-on-failure -L slurm
scripts/slurm-one-node.sh stop "$slurm"
trap - EXIT

CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVISTREL_SANITIZE=ON -DVISTREL_BUILD_BENCH=OFF
cmake --build build-san --target sanitize_all
ctest --test-dir build-san --output-on-failure -j2 -L 'fuzz|sanitize'
