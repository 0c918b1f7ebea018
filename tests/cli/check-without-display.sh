#!/usr/bin/env bash
# check-without-display.sh VISTREL_CLI VISTREL
# Both programs answer --help (with the exit statuses) and --version with no display and no Qt
# platform set; the command-line program links neither Qt Gui nor Qt Widgets.
set -euo pipefail
cli=$1
desktop=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

for program in "$cli" "$desktop"; do
  name=$(basename "$program")
  for option in --help --version; do
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$option" 2>&1) ||
      fail "$name $option exited $?: $out"
    case $option in
      --help)
        grep -q '^usage: ' <<< "$out" || fail "$name --help printed no usage: $out"
        for status in 0 1 2 3 130/143; do
          grep -Eq "^  $status +[a-z]" <<< "$out" || fail "$name --help does not explain exit status $status"
        done ;;
      --version) grep -Eq "^$name [0-9]+\.[0-9]+" <<< "$out" || fail "$name --version printed: $out" ;;
    esac
  done
done

if ldd "$cli" | grep -E 'libQt6(Gui|Widgets)'; then
  fail "$(basename "$cli") links Qt Gui or Qt Widgets"
fi
