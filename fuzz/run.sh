#!/bin/sh
# Runs one fuzz target for a number of seconds: fuzz/run.sh TARGET SECONDS [JOBS]
# Builds the libFuzzer programs with clang in build-fuzz/ first (PELM_FUZZ=ON). New inputs go
# to build-fuzz/fuzz/work/TARGET; the seeds in fuzz/corpus/TARGET are only read. A crash is
# left in build-fuzz/fuzz/findings/; add it to fuzz/corpus/TARGET once it is mended.
set -eu
if [ $# -lt 2 ]; then
    echo "usage: $0 TARGET SECONDS [JOBS]" >&2
    exit 2
fi
target=$1
seconds=$2
jobs=${3:-2}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PELM_FUZZ_BUILD:-$root/build-fuzz}

if [ ! -d "$root/fuzz/corpus/$target" ]; then
    echo "unknown target: $target (see fuzz/corpus/)" >&2
    exit 2
fi
# The parameter-file target needs the simulators, which come with the tests: a folder made
# without them is configured again.
if ! grep -qs '^PELM_TESTS:BOOL=ON$' "$build/CMakeCache.txt"; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DPELM_FUZZ=ON -DPELM_TESTS=ON -DPELM_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "$jobs" --target "fuzz_$target" pelm_data

work="$build/fuzz/work/$target"
findings="$build/fuzz/findings"
mkdir -p "$work" "$findings"
export QT_QPA_PLATFORM=offscreen
# The scratch files of a run go to memory: pelm's writers sync every file to the disk, which
# took much of the time of the targets that write files.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
export PELM_DATA_DIR="$build/data"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
exec "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$findings/$target-" -print_final_stats=1 "$work" "$root/fuzz/corpus/$target"
