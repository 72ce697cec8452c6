#!/bin/bash
# Checks the developer kit as a Windows developer meets it. Makes the kit from
# the finished release builds (build/windows, build/windows32), unpacks its
# zip and works from the unpacked kit alone:
#   layout        every file the kit promises is there
#   exports       both libraries export the entry points of entry-points.txt
#   ret           every 32-bit entry point removes its own arguments (ret N),
#                 read from the disassembly
#   symbols       the import libraries of both toolchains and architectures
#                 define the names their callers look for
#   header        the header declares every entry point as the import
#                 libraries define it (a program taking each one's address
#                 links against all four), and the .def lists each with its
#                 ordinal
#   sample        the minimal sample builds for both architectures through the
#                 CMake package and through the plain import library, and
#                 imports the undecorated names
#   docs          the host protocol's listing is the sample's source
#   versions      (Wine) the version resources and tnf --version
#   play          (Wine) the 64-bit samples play a wide frame, show its pages
#                 (WM_TOON_SPEAK), reach WM_TOON_DONE and end cleanly when
#                 closed mid-play
# Prints one line per check and ends with "kit: N passed, M failed".
# usage: tests/kit/check-kit.sh, inside xvfb-run (Wine needs a display)
set -u
cd "$(dirname "$0")/../.."
root=$PWD
work=$root/build/kit
passed=0
failed=0

result() { # name, status, details
    if [ "$2" -eq 0 ]; then
        echo "PASS kit $1"
        passed=$((passed + 1))
    else
        echo "FAIL kit $1"
        [ -z "$3" ] || echo "$3" | sed 's/^/    /'
        failed=$((failed + 1))
    fi
}
finish() {
    echo "kit: $passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    exit
}

rm -rf "$work"
mkdir -p "$work/unpacked"
zip=$(cmake -DOUT="$work/dist" -P kit/dist.cmake 2>&1)
status=$?
result make $status "$zip"
[ $status -eq 0 ] || finish
zip=$(echo "$zip" | tail -1)
(cd "$work/unpacked" && cmake -E tar xf "$zip")
kit=$(echo "$work"/unpacked/tumbo95-*-windows)
version=${kit##*/tumbo95-}
version=${version%-windows}

missing=""
for file in include/tumbo95.h lib/tumbo95.def cmake/Tumbo95Config.cmake cmake/Tumbo95ConfigVersion.cmake \
        samples/minimal/minimal.c samples/minimal/CMakeLists.txt studio/tumbo-studio.html characters/rivet.tch \
        docs/README.md docs/host-protocol.md docs/toon-format.md docs/character-format.md docs/changes.md \
        {x64,x86}/{TUMBO95.DLL,libtumbo95.dll.a,tumbo95.lib,TumboAPP.exe,tnf.exe}; do
    [ -f "$kit/$file" ] || missing="$missing $file"
done
result layout "$([ -z "$missing" ]; echo $?)" "missing:$missing"

table=$(grep -v '^#' tests/entry-points.txt)
names=$(echo "$table" | cut -d' ' -f2 | paste -sd'|')

out=$(sh tests/check-exports.sh x86_64-w64-mingw32-objdump "$kit/x64/TUMBO95.DLL" &&
      sh tests/check-exports.sh i686-w64-mingw32-objdump "$kit/x86/TUMBO95.DLL")
result exports $? "$out"

# Each exported address up to the next symbol is one function; every ret in
# it must remove the function's argument bytes.
dll=$kit/x86/TUMBO95.DLL
base=$(i686-w64-mingw32-objdump -p "$dll" | sed -n 's/^ImageBase[[:space:]]*//p')
starts=$(i686-w64-mingw32-nm -n --defined-only "$dll" | awk '{print $1}' | uniq)
bad=""
while read -r ordinal name bytes; do
    rva=$(i686-w64-mingw32-objdump -p "$dll" |
          sed -n "s/.*+base\[ *$ordinal\] \([0-9a-f]*\) Export RVA.*/\1/p")
    start=$(printf '%08x' $((0x$base + 0x$rva)))
    stop=$(echo "$starts" | awk -v s="$start" '($1 "") > s {print; exit}')
    rets=$(i686-w64-mingw32-objdump -d --no-show-raw-insn --start-address=0x$start --stop-address=0x$stop "$dll" |
           sed -n 's/^ *[0-9a-f]*:[[:space:]]*\(ret[^<]*\)/\1/p' | sed 's/[[:space:]]*$//' | sort -u)
    want="ret"
    [ "$bytes" -eq 0 ] || want=$(printf 'ret    $0x%x' "$bytes")
    [ "$rets" = "$want" ] || bad="$bad
$name: wants '$want', has '$(echo $rets)'"
done <<< "$table"
result ret "$([ -z "$bad" ]; echo $?)" "$bad"

# The names a caller's linker looks for: plain in 64-bit, decorated in 32-bit.
bad=""
for arch in x64:x86_64 x86:i686; do
    nm=${arch#*:}-w64-mingw32-nm
    arch=${arch%%:*}
    expected=$(echo "$table" | while read -r ordinal name bytes; do
        if [ $arch = x64 ]; then echo "$name"; echo "__imp_$name"
        else echo "_$name@$bytes"; echo "__imp__$name@$bytes"; fi
    done | sort)
    for lib in libtumbo95.dll.a tumbo95.lib; do
        actual=$($nm --defined-only "$kit/$arch/$lib" 2>/dev/null | awk 'NF == 3 {print $3}' |
                 grep -E "^(__imp_)?_?($names)(@[0-9]+)?$" | sort -u)
        [ "$actual" = "$expected" ] || bad="$bad
$arch/$lib defines:
$actual"
    done
done
result symbols "$([ -z "$bad" ]; echo $?)" "$bad"

# A caller compiled against the header looks for the names the header's
# declarations give (in 32-bit, decorated with their arguments' bytes): a
# program taking the address of every entry point of the table links against
# each import library and imports exactly the table's names.
bad=""
listed=$(sed -n 's/^[[:space:]]*\([A-Za-z_][A-Za-z0-9_]*\)[[:space:]]*@\([0-9]*\).*/\2 \1/p' "$kit/lib/tumbo95.def")
[ "$listed" = "$(echo "$table" | cut -d' ' -f1,2)" ] || bad="lib/tumbo95.def lists:
$listed"
probe=$work/entrypoints.c
{
    echo '#include <tumbo95.h>'
    echo 'typedef void (*EntryPoint)(void);'
    echo 'static const EntryPoint entryPoints[] = {'
    echo "$table" | while read -r ordinal name bytes; do echo "    (EntryPoint)$name,"; done
    echo '};'
    echo 'int main(void) { return entryPoints[0] == 0; }'
} >"$probe"
for arch in x64:x86_64 x86:i686; do
    triple=${arch#*:}-w64-mingw32
    arch=${arch%%:*}
    for lib in libtumbo95.dll.a tumbo95.lib; do
        exe=$work/entrypoints-$arch-${lib%%.*}.exe
        out=$($triple-gcc-posix -Wall -Wextra -Werror -I"$kit/include" "$probe" "$kit/$arch/$lib" -o "$exe" 2>&1) ||
            bad="$bad
$arch/$lib: $out"
        imports=$($triple-objdump -p "$exe" 2>/dev/null | sed -n '/DLL Name: TUMBO95.DLL/,/^$/p' |
                  awk 'NF == 3 && $1 ~ /^[0-9a-f]+$/ {print $3}' | sort)
        [ "$imports" = "$(echo "$table" | cut -d' ' -f2 | sort)" ] || bad="$bad
$arch/$lib: the header's program imports $(echo $imports)"
    done
done
result header "$([ -z "$bad" ]; echo $?)" "$bad"

# The sample, from the kit alone: through find_package (MinGW's import library)
# and through tumbo95.lib, the MSVC import library, handed straight to the linker.
sample=$kit/samples/minimal
used=$(echo "$table" | cut -d' ' -f2 | while read -r name; do
    grep -qw "$name" "$sample/minimal.c" && echo "$name"; done | sort)
bad=""
for arch in x64:x86_64 x86:i686; do
    triple=${arch#*:}-w64-mingw32
    arch=${arch%%:*}
    build=$work/sample-cmake-$arch
    out=$(cmake -S "$sample" -B "$build" -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_BUILD_TYPE=Release \
              -DCMAKE_C_COMPILER=$triple-gcc-posix -DCMAKE_PREFIX_PATH="$kit" 2>&1 &&
          cmake --build "$build" 2>&1) || bad="$bad
$out"
    plain=$work/sample-plain-$arch
    mkdir -p "$plain"
    out=$($triple-gcc-posix -O2 -Wall -Wextra -Werror -mwindows -I"$kit/include" "$sample/minimal.c" \
              "$kit/$arch/tumbo95.lib" -o "$plain/minimal.exe" 2>&1 &&
          cp "$kit/$arch/TUMBO95.DLL" "$plain/") || bad="$bad
$out"
    for exe in "$build/minimal.exe" "$plain/minimal.exe"; do
        imports=$($triple-objdump -p "$exe" 2>/dev/null | sed -n '/DLL Name: TUMBO95.DLL/,/^$/p' |
                  awk 'NF == 3 && $1 ~ /^[0-9a-f]+$/ {print $3}' | sort)
        [ -n "$imports" ] && [ "$imports" = "$used" ] && [ -f "${exe%/*}/TUMBO95.DLL" ] || bad="$bad
$exe imports from TUMBO95.DLL: $(echo $imports)"
    done
done
result sample "$([ -z "$bad" ]; echo $?)" "$bad"

listing=$(sed -n '/^```c$/,/^```$/p' "$kit/docs/host-protocol.md" | sed '1d;$d')
out=$(diff <(echo "$listing") "$sample/minimal.c")
result docs $? "$out"

export WINEPREFIX=$root/build/wineprefix
# the wineserver that wine-prefix.sh keeps alive is stopped however the run ends
trap tests/wine-stop.sh EXIT; trap 'exit 1' INT TERM HUP
tests/wine-prefix.sh
windows() { echo "Z:$1" | tr / '\\'; }
driver=$root/build/windows/bin/kitdriver.exe

files=""
for file in {x64,x86}/{TUMBO95.DLL,TumboAPP.exe,tnf.exe}; do files="$files $(windows "$kit/$file")"; done
out=$(tests/wine-run.sh "$driver" version "$version" $files 2>&1)
status=$?
tnf=$(tests/wine-run.sh "$kit/x64/tnf.exe" --version 2>&1 | tr -d '\r')
[ "$tnf" = "tnf $version" ] || { status=1; out="$out
tnf --version: $tnf"; }
result versions $status "$out"

out=$(tests/wine-run.sh "$driver" play "$(windows "$work/sample-cmake-x64/minimal.exe")" 2>&1 &&
      tests/wine-run.sh "$driver" play "$(windows "$work/sample-plain-x64/minimal.exe")" 2>&1)
result play $? "$out"

finish
