#!/usr/bin/env bash
# check-install.sh BUILD_DIR SAMPLE
# Installs the build into a temporary DESTDIR and uses it from another folder, as a new user would:
# every installed program and library finds its libraries, the programs answer --help and --version
# without a display, and a batch with fresh per-user folders writes into the user's videos folder.
set -euo pipefail
build=$1
sample=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR="$root/dest" cmake --install "$build" --prefix /usr > "$root/install.log"
prefix="$root/dest/usr"

# Outputs are read whole before they are searched: a reader that stops early would make the
# writer fail with SIGPIPE under pipefail.
for file in "$prefix"/bin/* "$prefix"/lib*/lib*.so.*; do
  [ -L "$file" ] && continue
  libraries=$(ldd "$file")
  if grep -q 'not found' <<< "$libraries"; then
    echo "$libraries" >&2
    fail "$(basename "$file") does not find its libraries"
  fi
done
libraries=$(ldd "$prefix/bin/vistrel")
grep -q "$prefix/bin/../lib[^ ]*/libpictrix.so" <<< "$libraries" ||
  fail "vistrel does not take libpictrix from its own installation: $libraries"

mkdir -p "$root/elsewhere" "$root/home"
cd "$root/elsewhere"
run() { env -i PATH=/usr/bin:/bin HOME="$root/home" LANG=C.UTF-8 "$@"; }
for program in vistrel vistrel-cli plandeck aurivox-decode; do
  version=$(run "$prefix/bin/$program" --version) || fail "$program --version exited $?"
  grep -Eq "^$program [0-9]" <<< "$version" || fail "$program --version printed: $version"
  usage=$(run "$prefix/bin/$program" --help) || fail "$program --help exited $?"
  grep -q '^usage: ' <<< "$usage" || fail "$program --help printed: $usage"
done
[ -f "$prefix/share/vistrel/help/en/index.html" ] || fail "the help is not under share/vistrel"

cat > project.ini << INI
[SRC]
SRC_NAME000=$sample
[DST]
DST_NAME=$root/elsewhere/sample.avi
[AVI]
AVI_HANDLER=$((0x47504A4D))
AVI_QUALITY=50
WAV_COMP=1
INI
run "$prefix/bin/vistrel-cli" --quiet --no-log-program project.ini || fail "the batch failed"
avi="$root/home/Videos/Vistrel/Enc0001_sample.avi"
[ -s "$avi" ] || fail "no $avi; the output folder holds: $(ls -R "$root/home" | head -20)"
