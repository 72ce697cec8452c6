#!/bin/sh
# make demo: starts TumboAPP.exe under Wine.
#   With a display (DISPLAY set) it opens there for you to play with.
#   Without one it runs inside xvfb-run, demodriver.exe plays it through its
#   commands, and the screenshots land in out/ as PNG files.
# usage: tools/demo/run-demo.sh [build folder, default build/windows]
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
build=${1:-build/windows}
bin="$build/bin"
for program in TumboAPP.exe TUMBO95.DLL demodriver.exe; do
    if [ ! -f "$bin/$program" ]; then
        echo "run-demo: $bin/$program is missing; build the windows preset first" >&2
        exit 1
    fi
done

if [ -n "$DISPLAY" ]; then
    tests/wine-prefix.sh || true
    exec tests/wine-run.sh "$bin/TumboAPP.exe"
fi

mkdir -p out
rm -f out/*.bmp
# wine-prefix.sh fails harmlessly when another run's wineserver is up already.
xvfb-run -a -s "-screen 0 1024x768x24" sh -c "
    tests/wine-prefix.sh || true
    tests/wine-run.sh '$bin/TumboAPP.exe' &
    tests/wine-run.sh '$bin/demodriver.exe' out >/dev/null
    wait
"
for bmp in out/*.bmp; do
    [ -f "$bmp" ] || { echo "run-demo: no screenshots were taken" >&2; exit 1; }
    png="${bmp%.bmp}.png"
    convert "$bmp" "$png"
    rm -f "$bmp"
    echo "$root/$png"
done
