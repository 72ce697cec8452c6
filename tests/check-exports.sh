#!/bin/sh
# Checks that a Windows build of the library exports exactly the entry points
# of tests/entry-points.txt, undecorated, with their ordinals.
# usage: check-exports.sh OBJDUMP TUMBO95.DLL
objdump=$1
library=$2
expected=$(grep -v '^#' "$(dirname "$0")/entry-points.txt" | cut -d' ' -f1,2)
# the name table lists [index] name, the index counting from the ordinal base
base=$("$objdump" -p "$library" | sed -n 's/^Ordinal Base[^0-9]*\([0-9]*\).*/\1/p' | head -1)
actual=$("$objdump" -p "$library" |
    sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^[[:space:]]*\[[[:space:]]*\([0-9]*\)\][[:space:]]*\([^[:space:]]*\).*/\1 \2/p' |
    while read -r index name; do echo "$((index + base)) $name"; done | sort -n)
if [ "$actual" != "$expected" ]; then
    echo "exports of $library:"
    echo "$actual"
    echo "expected:"
    echo "$expected"
    exit 1
fi
echo "$library exports the $(echo "$expected" | wc -l) entry points with their ordinals"
