#!/usr/bin/env bash
# Starts pelm against the simulated controllers, with scratch settings and data folders.
# The controllers answer on TCP port 15020 of 127.0.0.1 and behind a simulated
# VU41 adapter (choose the VU41 link in the options window).
set -euo pipefail
build=$1
shift
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pelm-demo.XXXXXX")
export PELM_USER_DIR="$scratch/user"
mkdir -p "$PELM_USER_DIR"
if [ -x "$build/tests/pelm-sim" ]; then
    port=15020
    export PELM_VU41_SOCKET="$scratch/vu41"
    "$build/tests/pelm-sim" --tcp "$port" --vu41 "$PELM_VU41_SOCKET" --demo >"$scratch/sim.out" &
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
