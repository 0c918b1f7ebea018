#!/usr/bin/env bash
# Runs a screenshot program in English and in Japanese under Xvfb, for people to look at the pictures
# it saves. Every per-user folder, and the working folder, point into a temporary folder.
#   take-screenshots.sh SHOOTER OUTDIR [ARG...]
# The shooter is called as SHOOTER OUTDIR LANG [ARG...] with LANG "en" or "ja".
set -euo pipefail
shooter=$1
out=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
status=0
for lang in en_US.UTF-8 ja_JP.UTF-8; do
    prefix=${lang%%_*}
    mkdir -p "$work/$prefix/home" "$work/$prefix/config" "$work/$prefix/state" "$work/$prefix/run"
    chmod 700 "$work/$prefix/run"
    (cd "$work/$prefix" && env -u QT_QPA_PLATFORM LC_ALL="$lang" LANG="$lang" HOME="$work/$prefix/home" \
        XDG_CONFIG_HOME="$work/$prefix/config" XDG_STATE_HOME="$work/$prefix/state" \
        XDG_RUNTIME_DIR="$work/$prefix/run" XDG_VIDEOS_DIR="$work/$prefix/videos" \
        xvfb-run -a -s "-screen 0 1280x1024x24" "$shooter" "$out" "$prefix" "$@") || status=1
done
exit $status
