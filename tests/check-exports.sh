#!/bin/sh
# Checks that a Windows build of the library exports exactly its twelve entry
# points, undecorated, with their ordinals.
# usage: check-exports.sh OBJDUMP TUMBO95.DLL
objdump=$1
library=$2
expected="2 Tumbo_Timer
3 Tumbo_Paint
4 Tumbo_Size
5 Tumbo_EndFrame
6 TumboPlayToonFrame
7 TumboPlayToonStep
8 TumboPlayToonFile
9 TumboPlayToonResource
10 IsTumboPlaying
11 PauseTumboPlayback
12 ContinueTumboPlayback
13 TumboStopPlayback"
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
echo "$library exports the twelve entry points with ordinals 2 to 13"
