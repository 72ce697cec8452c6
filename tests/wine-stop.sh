#!/bin/sh
# Stops the wineservers of the project's private Wine prefixes (the first and
# the one of 192 DPI beside it), and with them every Wine process of those
# prefixes (tests/wine-prefix.sh keeps one server alive for a whole run), then
# waits until they are gone. Harmless when none runs.
here=$(cd "$(dirname "$0")/.." && pwd)
base="${WINEPREFIX:-$here/build/wineprefix}"
for prefix in "$base" "$base-200"; do
    [ -d "$prefix" ] || continue
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null
    WINEPREFIX="$prefix" wineserver -w 2>/dev/null
done
exit 0
