#!/usr/bin/env bash
# Finds wide text turned into a std::filesystem::path, or a path turned into wide text, other than
# through WidePath and PathText (platform/base/TextConv.h): the standard conversions go through the
# C++ locale and throw for a name outside it, such as a Japanese file name under the C locale.
set -euo pipefail
cd "$(dirname "$0")/.."

folders=(aurivox media plandeck platform quillet uikit vistrel)
# A path constructed from anything but a narrow literal; wide text out of a path; a narrow
# conversion handed to a filesystem call in place of WidePath.
pattern='(std::filesystem|fs)::path *[({] *[^)}" ]|\.(generic_)?wstring *\(|std::filesystem::[a-z_]+\( *ToNarrow\('
if hits=$(grep -rnE --include='*.cpp' --include='*.h' "$pattern" "${folders[@]}" | grep -v '^platform/base/TextConv\.cpp:'); then
  echo "path-check: build paths from wide text with WidePath and read them with PathText:" >&2
  echo "$hits" >&2
  exit 1
fi
echo "path-check: every wide path goes through WidePath and PathText"
