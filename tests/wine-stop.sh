#!/bin/sh
# Stops the wineserver of the project's private Wine prefix, and with it every
# Wine process of that prefix (tests/wine-prefix.sh keeps one server alive for
# a whole run), then waits until they are gone. Harmless when none runs.
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$here/build/wineprefix}"
[ -d "$WINEPREFIX" ] || exit 0
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
exit 0
