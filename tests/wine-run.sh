#!/bin/sh
# Runs a Windows program of the build under Wine, in the project's own prefix.
# Expects a display (xvfb-run) and a prefix made by tests/wine-prefix.sh.
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$here/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all,err+module}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec wine "$@"
