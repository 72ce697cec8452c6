#!/bin/bash
# tablesize.sh - the baked font table's size as the compiler lays it out (its
# data sections), raw and gzipped:
#   bench/studio/tablesize.sh [TABLE.cpp [FONTFACE_DIR]]
# by default the studio build's table (build/studio/platform/facetable_data.cpp)
# with platform/fontface.h; a table of another commit takes that commit's
# fontface.h, in a folder of its own.
set -eu
cd "$(dirname "$0")/../.."
table=${1:-build/studio/platform/facetable_data.cpp}
header_dir=${2:-platform}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++17 -O1 -c -I"$header_dir" -Iplatform/include "$table" -o "$work/table.o"
: >"$work/table.bin"
for section in .rodata .data.rel.ro.local .data.rel.ro .data; do
    if objdump -h "$work/table.o" | grep -q " $section "; then
        objcopy -O binary --only-section="$section" "$work/table.o" "$work/part.bin"
        cat "$work/part.bin" >>"$work/table.bin"
    fi
done
echo "font table: $(stat -c%s "$work/table.bin") bytes ($(gzip -9c "$work/table.bin" | wc -c) gzipped)"
