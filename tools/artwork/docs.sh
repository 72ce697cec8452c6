#!/bin/sh
# Makes the pictures of the documentation with ImageMagick's convert: for
# Tumbo, docs/artwork.png (every picture enlarged on a light background, the
# walks as strips) and docs/walk.gif (the rightward stride at 150 ms a frame)
# from the bitmaps in engine/resources, and docs/large.png (a pose at 100 %,
# enlarged, beside its drawing at 200 %); the same for Rivet, the second
# character, as docs/rivet.png and docs/rivet-walk.gif from his pictures,
# which the artwork program writes (ARTWORK, default the native build's).
#
#   tools/artwork/docs.sh [resources folder] [docs folder]
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
res=${1:-$top/engine/resources}
docs=${2:-$top/docs}
artwork=${ARTWORK:-$top/build/native/bin/artwork}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
paper='#f3efe4'
scale=200%
mkdir -p "$docs"

# one enlarged tile per picture; black is transparent, so it shows the paper
tile() {
  convert "$from/$1.bmp" -fill "$paper" -opaque black -scale "$2" \
    -bordercolor "$paper" -border 6 "$tmp/$1.png"
}

row() {
  out=$1
  shift
  files=""
  for n in "$@"; do files="$files $tmp/$n.png"; done
  # shellcheck disable=SC2086
  convert $files -background "$paper" -gravity center +append "$tmp/$out.png"
}

# sheet FOLDER OUT.png WALK.gif [BUBBLES]: one character's pictures
sheet() {
  from=$1
  for n in 1 2 3 4 5 6 7 8; do
    tile tul2r$n $scale
    tile tur2l$n $scale
    tile pose0$n $scale
  done
  for n in tultn1 tultn2 turtn1 turtn2; do tile $n $scale; done
  tile expresns 300%
  bubbles=""
  if [ -n "${4:-}" ]; then
    tile bubleft $scale
    tile bubright $scale
    bubbles="bubleft bubright"
  fi
  row r1 tul2r1 tul2r2 tul2r3 tul2r4 tul2r5 tul2r6 tul2r7 tul2r8
  row r2 tur2l1 tur2l2 tur2l3 tur2l4 tur2l5 tur2l6 tur2l7 tur2l8
  # shellcheck disable=SC2086
  row r3 tultn1 tultn2 turtn1 turtn2 expresns $bubbles
  row r4 pose01 pose02 pose03 pose04 pose05 pose06 pose07 pose08
  convert "$tmp/r1.png" "$tmp/r2.png" "$tmp/r3.png" "$tmp/r4.png" -background "$paper" \
    -gravity west -append -bordercolor "$paper" -border 10 -strip "$2"

  # the stride: frames 2 to 8 loop
  frames=""
  for n in 2 3 4 5 6 7 8; do
    convert "$from/tul2r$n.bmp" -fill "$paper" -opaque black -scale 200% "$tmp/g$n.gif"
    frames="$frames $tmp/g$n.gif"
  done
  # shellcheck disable=SC2086
  convert -delay 15 -loop 0 $frames -strip "$3"
}

sheet "$res" "$docs/artwork.png" "$docs/walk.gif" bubbles

# the same pose at 100 %, each pixel made four, and drawn at 200 %
convert "$res/pose01.bmp" -fill "$paper" -opaque black -scale 200% "$tmp/small.png"
convert "$res/200/pose01.bmp" -fill "$paper" -opaque black "$tmp/large.png"
convert "$tmp/small.png" "$tmp/large.png" -background "$paper" +append \
  -bordercolor "$paper" -border 10 -strip "$docs/large.png"
mkdir -p "$tmp/rivet"
"$artwork" --rivet-bitmaps "$tmp/rivet"
sheet "$tmp/rivet" "$docs/rivet.png" "$docs/rivet-walk.gif"
