#!/bin/sh
# Runs textprobe from the native build and from the Windows build under Wine
# with the same arguments and shows where they differ (the lines of the
# system's own per-character widths left out). Build both first:
#   cmake --build --preset native --target textprobe
#   cmake --build --preset windows --target textprobe
#   tools/textprobe/compare.sh "MS Serif" -14 Arial -14 700 1 "MS Serif" 16
#   tools/textprobe/compare.sh --wide
#   tools/textprobe/compare.sh --pairs
#   tools/textprobe/compare.sh --random 1000
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT INT TERM HUP
"$here/build/native/bin/textprobe" "$@" >"$out/native" || exit 1
"$here/bench/run-wine.sh" "$here/build/windows/bin/textprobe.exe" "$@" | tr -d '\r' >"$out/wine" || exit 1
grep -v '^windows:' "$out/wine" >"$out/system"
if diff "$out/system" "$out/native"; then
    echo "textprobe: the layer measures and draws as the system does ($(grep -c '^font' "$out/native") fonts, $(grep -c '^text' "$out/native") texts)"
fi
