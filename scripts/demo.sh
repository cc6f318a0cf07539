#!/usr/bin/env bash
# Starts pelm against the simulated controllers, with scratch settings and data folders.
set -euo pipefail
build=$1
shift
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pelm-demo.XXXXXX")
export PELM_USER_DIR="$scratch/user"
mkdir -p "$PELM_USER_DIR"
if [ -x "$build/tests/pelm-sim" ]; then
    port=15020
    "$build/tests/pelm-sim" --tcp "$port" --demo >"$scratch/sim.out" &
    sim=$!
    trap 'kill $sim 2>/dev/null || true; rm -rf "$scratch"' EXIT
    # pelm-sim prints READY once it listens; pelm must not connect before.
    for _ in $(seq 100); do
        grep -q '^READY' "$scratch/sim.out" && break
        kill -0 "$sim" 2>/dev/null || { echo "pelm-sim did not start" >&2; exit 1; }
        sleep 0.1
    done
else
    trap 'rm -rf "$scratch"' EXIT
fi
"$build/src/pelm" "$@"
