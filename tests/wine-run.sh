#!/bin/sh
# Runs a Windows program of the build under Wine, in the project's own prefix,
# or with TUMBO_WINE_SCALE=200 in the one of 192 DPI beside it. Expects a
# display (xvfb-run) and the prefixes made by tests/wine-prefix.sh.
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$here/build/wineprefix}"
if [ "${TUMBO_WINE_SCALE:-100}" = 200 ]; then
    WINEPREFIX="$WINEPREFIX-200"
fi
export WINEDEBUG="${WINEDEBUG:--all,err+module}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec wine "$@"
