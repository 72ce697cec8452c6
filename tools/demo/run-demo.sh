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

# The wineserver that wine-prefix.sh keeps alive is stopped however the run
# ends; wine-prefix.sh fails harmlessly when another run's server is up already.
if [ -n "$DISPLAY" ]; then
    trap tests/wine-stop.sh EXIT; trap 'exit 1' INT TERM HUP
    tests/wine-prefix.sh || true
    tests/wine-run.sh "$bin/TumboAPP.exe"
    exit
fi

mkdir -p out
rm -f out/*.bmp
# the second character, named as Wine sees the file
pack="Z:$(printf '%s' "$root/characters/rivet.tch" | tr / '\\')"
xvfb-run -a -s "-screen 0 1024x768x24" sh -c "
    trap tests/wine-stop.sh EXIT; trap 'exit 1' INT TERM HUP
    tests/wine-prefix.sh || true
    tests/wine-run.sh '$bin/TumboAPP.exe' &
    tests/wine-run.sh '$bin/demodriver.exe' out '$pack' >/dev/null
    wait
"
for bmp in out/*.bmp; do
    [ -f "$bmp" ] || { echo "run-demo: no screenshots were taken" >&2; exit 1; }
    png="${bmp%.bmp}.png"
    convert "$bmp" "$png"
    rm -f "$bmp"
    echo "$root/$png"
done
