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
    "$build/tests/pelm-sim" --tcp "$port" --demo &
    sim=$!
    trap 'kill $sim 2>/dev/null || true; rm -rf "$scratch"' EXIT
else
    trap 'rm -rf "$scratch"' EXIT
fi
"$build/src/pelm" "$@"
