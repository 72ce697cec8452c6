#!/bin/sh
# Makes (once) and warms up the project's private Wine prefix. Run it inside
# the same xvfb-run as the Wine steps that follow it.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$here/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if [ ! -f "$WINEPREFIX/.tumbo-ready" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    # Without a window manager every unmanaged message box costs seconds.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    # Wine has no MS Serif; the bubble text is drawn in Liberation Serif.
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v 'MS Serif' /t REG_SZ /d 'Liberation Serif' /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS Serif' /t REG_SZ /d 'Liberation Serif' /f >/dev/null 2>&1
    wineserver -w
    # the caption buttons are drawn with Marlett, which the prefix lacks
    if [ -f /usr/share/wine/fonts/marlett.ttf ]; then
        cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    fi
    touch "$WINEPREFIX/.tumbo-ready"
fi
# Keep one wineserver alive for the whole run, and start Wine's services once.
wineserver -p 2>/dev/null || true
wine cmd /c exit >/dev/null 2>&1 || true
