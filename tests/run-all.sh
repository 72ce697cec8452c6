#!/bin/bash
# Builds the three presets and runs every test: natively under the sanitizers,
# the Windows build under Wine inside one Xvfb, the export checks of both
# Windows libraries, the studio page in Chromium and the developer kit's
# check (the kit holds the studio page). Ends with one summary line over all of them.
set -u
cd "$(dirname "$0")/.."

status=0
passed=0
failed=0

# each step's heading tells how long the run has taken so far
step() { echo; echo "=== $* (at ${SECONDS} s)"; }

build() {
    cmake --preset "$1" >/dev/null && cmake --build --preset "$1" 2>&1 | grep -v '^\[\|^-- \|Built target\|Scanning dependencies\|Consolidate compiler\|^gmake\|^make\['
    return "${PIPESTATUS[0]}"
}

# Adds one ctest log's counts to the totals.
count() {
    local line
    line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$1" | tail -1)
    if [ -z "$line" ]; then
        status=1
        return
    fi
    local bad total
    bad=$(echo "$line" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/')
    total=$(echo "$line" | sed -E 's/.* out of ([0-9]+).*/\1/')
    passed=$((passed + total - bad))
    failed=$((failed + bad))
}

# as many build steps and native tests at once as the machine has processors
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(tools/build-jobs.sh)}"

mkdir -p build
for preset in native windows windows32; do
    step "build $preset"
    build "$preset" || { echo "build of $preset failed"; status=1; }
done

step "tests: native (AddressSanitizer, UBSan)"
ctest --preset native -j"$CMAKE_BUILD_PARALLEL_LEVEL" --progress 2>&1 | tee build/native-tests.log | grep -v '^ *Start \|Test *#.*Passed'
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
count build/native-tests.log

step "tests: windows (under Wine)"
# the wineserver that wine-prefix.sh keeps alive is stopped however the run ends
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    trap tests/wine-stop.sh EXIT; trap "exit 1" INT TERM HUP
    tests/wine-prefix.sh
    ctest --preset windows 2>&1
' | tee build/windows-tests.log
grep -q ' 0 tests failed' build/windows-tests.log || status=1
count build/windows-tests.log

step "exports: windows32"
ctest --test-dir build/windows32 -R exports --output-on-failure 2>&1 | tee build/windows32-tests.log
grep -q ' 0 tests failed' build/windows32-tests.log || status=1
count build/windows32-tests.log

step "studio (the page in headless Chromium)"
# the WebAssembly build and the page, its npm packages from the lock, and
# Debian's Chromium; the page is compared with the native tnf's stills
if make --no-print-directory studio-page >build/studio-build.log 2>&1 &&
    make --no-print-directory deps EXTRA_PACKAGES=chromium >>build/studio-build.log 2>&1; then
    node --test --test-reporter=tap tests/studio/ 2>&1 | tee build/studio-tests.log | grep -E '^(not )?ok |^# (pass|fail)'
    [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
    studio_passed=$(sed -n 's/^# pass \([0-9]*\)$/\1/p' build/studio-tests.log)
    studio_failed=$(sed -n 's/^# fail \([0-9]*\)$/\1/p' build/studio-tests.log)
    if [ -n "$studio_passed" ] && [ -n "$studio_failed" ]; then
        passed=$((passed + studio_passed))
        failed=$((failed + studio_failed))
    else
        status=1
    fi
else
    tail -30 build/studio-build.log
    echo "the studio page did not build"
    status=1
fi

step "developer kit"
xvfb-run -a -s "-screen 0 1024x768x24" tests/kit/check-kit.sh 2>&1 | tee build/kit-tests.log
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
line=$(grep -E '^kit: [0-9]+ passed, [0-9]+ failed' build/kit-tests.log)
if [ -n "$line" ]; then
    passed=$((passed + $(echo "$line" | cut -d' ' -f2)))
    failed=$((failed + $(echo "$line" | cut -d' ' -f4)))
else
    status=1
fi

echo
[ "$failed" -eq 0 ] || status=1
echo "($SECONDS s in all)"
echo "total: $passed passed, $failed failed"
exit $status
