#!/bin/sh
# Runs a Windows program of the build (a benchmark) under Wine inside its own
# Xvfb, in the project's prefix, and stops that prefix's wineserver when it
# ends, also when it fails or is interrupted. Exits with the program's status.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$here/build/wineprefix}"
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    here=$1
    shift
    trap "\"$here/tests/wine-stop.sh\"" EXIT
    trap "exit 130" INT TERM HUP
    "$here/tests/wine-prefix.sh" && "$here/tests/wine-run.sh" "$@"
' sh "$here" "$@"
