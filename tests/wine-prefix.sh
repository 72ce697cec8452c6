#!/bin/sh
# Makes (once) and warms up the project's private Wine prefix, and beside it
# (its name with "-200" added) the same prefix with a screen of 192 DPI, for
# the tests that play at twice his size (tests/wine-run.sh runs a program
# there when TUMBO_WINE_SCALE is 200). Run it inside the same xvfb-run as the
# Wine steps that follow it. A prefix made by an older form of this script
# lacks the marker below and is set up again.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
base="${WINEPREFIX:-$here/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

# Makes and warms up the prefix $1 for a screen of $2 DPI.
prepare() {
    export WINEPREFIX="$1"
    ready="$WINEPREFIX/.tumbo-ready-linked-fonts-dejavu"
    if [ ! -f "$ready" ]; then
        mkdir -p "$WINEPREFIX"
        wineboot -i >/dev/null 2>&1 || true
        wineserver -w
        # Without a window manager every unmanaged message box costs seconds.
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
        # Wine has no MS Serif; the bubble text is drawn in Liberation Serif.
        wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v 'MS Serif' /t REG_SZ /d 'Liberation Serif' /f >/dev/null 2>&1
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'MS Serif' /t REG_SZ /d 'Liberation Serif' /f >/dev/null 2>&1
        # "Times New Roman" (the wide bubble text) is Liberation Serif too. What
        # the Liberation faces lack comes from DejaVu Serif (the Vietnamese
        # letters above all, and the rest of Latin, Greek and Cyrillic), what that
        # lacks from Droid Sans Fallback, and what that lacks (the Hangul
        # syllables) from NanumGothic: font files of the prefix linked to each as
        # the system links its own fonts, by the name of the face a font resolves
        # to, not the name it was asked by. Of the entries the first face that has
        # a character gives it.
        wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v 'Times New Roman' /t REG_SZ /d 'Liberation Serif' /f >/dev/null 2>&1
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' /t REG_SZ /d 'Liberation Serif' /f >/dev/null 2>&1
        for face in 'Liberation Serif' 'Liberation Sans' 'Liberation Mono'; do
            wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v "$face" /t REG_MULTI_SZ /d 'DejaVuSerif.ttf,DejaVu Serif\0DroidSansFallbackFull.ttf,Droid Sans Fallback\0NanumGothic.ttf,NanumGothic' /f >/dev/null 2>&1
        done
        wineserver -w
        cp /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
        cp /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
        cp /usr/share/fonts/truetype/nanum/NanumGothic.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
        # the caption buttons are drawn with Marlett, which the prefix lacks
        if [ -f /usr/share/wine/fonts/marlett.ttf ]; then
            cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
        fi
        # the screen's DPI, as every process of the prefix reads it when it starts
        if [ "$2" != 96 ]; then
            wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$2" /f >/dev/null 2>&1
            wineserver -w
        fi
        touch "$ready"
    fi
    # Keep one wineserver alive for the whole run, and start Wine's services once.
    wineserver -p 2>/dev/null || true
    wine cmd /c exit >/dev/null 2>&1 || true
}

prepare "$base" 96
prepare "$base-200" 192
