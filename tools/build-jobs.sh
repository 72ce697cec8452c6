#!/bin/sh
# How many build steps to run at once: one a processor, but no more than one
# for each GiB of memory available, the most a compile under the sanitizers
# takes here.
cores=$(nproc 2>/dev/null || echo 2)
memory=$(awk '/^MemAvailable:/ { print int($2 / 1048576) }' /proc/meminfo 2>/dev/null)
jobs=$cores
if [ -n "$memory" ] && [ "$memory" -ge 1 ] && [ "$memory" -lt "$jobs" ]; then
    jobs=$memory
fi
[ "$jobs" -ge 1 ] || jobs=1
echo "$jobs"
