#!/usr/bin/env bash
# check-package.sh BUILD_DIR
# Builds the Debian package of the build and checks what it holds: the programs, the libraries, the
# Aurivox header, the desktop entries, icons, MIME and AppStream files and the manual pages, with
# desktop-file-validate and appstreamcli validate clean.
set -euo pipefail
build=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" > "$out/cpack.log" || {
  cat "$out/cpack.log" >&2
  fail "cpack"
}
deb=$(ls "$out"/vistrel_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' > "$out/contents"
for path in \
  /usr/bin/vistrel /usr/bin/vistrel-cli /usr/bin/plandeck /usr/bin/aurivox-decode /usr/bin/quillet \
  '/usr/lib/.*libaurivox\.so\.1' '/usr/lib/.*libpictrix\.so\.1' /usr/include/aurivox/aurivox.h \
  '/usr/lib/.*pkgconfig/aurivox\.pc' /usr/share/applications/vistrel.desktop \
  /usr/share/applications/plandeck.desktop /usr/share/icons/hicolor/scalable/apps/vistrel.svg \
  /usr/share/icons/hicolor/48x48/apps/vistrel.png /usr/share/icons/hicolor/256x256/apps/plandeck.png \
  /usr/share/mime/packages/vistrel.xml '/usr/share/metainfo/.*\.metainfo\.xml' \
  /usr/share/man/man1/vistrel.1 /usr/share/man/man1/vistrel-cli.1 /usr/share/man/man1/plandeck.1 \
  /usr/share/man/man1/aurivox-decode.1 /usr/share/vistrel/help/en/index.html; do
  grep -Eq "^$path\$" "$out/contents" || fail "the package lacks $path"
done
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6widgets6' <<< "$depends" || fail "the package does not depend on Qt Widgets: $depends"

dpkg-deb -x "$deb" "$out/root"
desktop-file-validate "$out"/root/usr/share/applications/*.desktop
appstreamcli validate --no-net "$out"/root/usr/share/metainfo/*.metainfo.xml > "$out/appstream.log" || {
  cat "$out/appstream.log" >&2
  fail "appstreamcli validate"
}
