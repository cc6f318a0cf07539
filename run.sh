#!/usr/bin/env bash
# Installs what is missing, builds an optimised pelm and starts it.
#   ./run.sh          pelm with your own settings
#   ./run.sh demo     pelm against simulated controllers, with scratch settings
# CMAKE_BUILD_PARALLEL_LEVEL caps the build's parallel jobs (default: one per core).
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

# A folder of its own: the Install section of the README configures build-release otherwise.
build=build-run
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELM_TESTS=ON -DPELM_BENCH=OFF >/dev/null
# Only the program and the simulator of the demo; the tests are built by ./test.sh.
cmake --build "$build" -j "$jobs" --target pelm pelm-sim

export PELM_DATA_DIR="${PELM_DATA_DIR:-$PWD/$build/data}"

if [ "${1:-}" = "demo" ]; then
    shift
    exec ./scripts/demo.sh "$build" "$@"
fi
exec "$build/src/pelm" "$@"
