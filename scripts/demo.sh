#!/usr/bin/env bash
# Starts pelm against the simulated controllers, with scratch settings and data folders.
# The controllers (a Pelm at 1, a Tarv at 2, a Nesk at 3) answer on a free TCP port of
# 127.0.0.1, which the scratch settings name as pelm's link, and behind a simulated VU41
# adapter (choose the VU41 link in the options window).
set -euo pipefail
build=$1
shift
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pelm-demo.XXXXXX")
export PELM_USER_DIR="$scratch/user"
mkdir -p "$PELM_USER_DIR"

# Options.Ini as pelm writes it (Windows-1252, CR LF): the TCP link to 127.0.0.1:$1 and the
# slots 1 to 3 enabled. No "[PAS]" line: the edition's default user password applies.
write_settings() {
    local port=$1 i
    {
        printf '[LAN]=ENG\r\n'
        printf '[COM]=99,9600,n,8,1\r\n'
        printf '[MOD]=0 \r\n'
        printf '[SER]=0\r\n'
        printf '[ADD]=03 001\r\n'
        printf '001 PELM\r\n001 TARV\r\n001 NESK\r\n'
        for i in $(seq 4 32); do printf '000 \r\n'; done
        printf '[LOG]=010030       060\r\n'
        for i in $(seq 64); do printf '000   000\r\n'; done
        printf '[COL]=C08000       4F4F4F\r\n'
        printf '[GRA]=%s%11s%s\r\n' "$(printf '000 %.0s' $(seq 8))" '' "$(printf '010 %.0s' $(seq 8))"
        printf '[IP0]=127\r\n[IP1]=0\r\n[IP2]=0\r\n[IP3]=1\r\n'
        printf '[IPP]=%s\r\n' "$port"
        printf '[TTY]=\r\n'
        printf '\r\n'
    } >"$PELM_USER_DIR/Options.Ini"
}

# The clean-up runs once pelm has ended: a session's signal to this launcher is passed on to pelm,
# which ends through its own way out (writing its settings into the scratch folder); only then do
# the simulator and the scratch folder go.
sim=
pelm=
clean_up() {
    if [ -n "$pelm" ]; then
        wait "$pelm" 2>/dev/null || true
    fi
    if [ -n "$sim" ]; then
        kill "$sim" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap clean_up EXIT
pass_on() {
    trap - "$1"
    if [ -n "$pelm" ]; then
        kill -s "$1" "$pelm" 2>/dev/null || true
    fi
    exit "$2"
}
trap 'pass_on TERM 143' TERM
trap 'pass_on INT 130' INT
trap 'pass_on HUP 129' HUP

if [ -x "$build/tests/pelm-sim" ]; then
    export PELM_VU41_SOCKET="$scratch/vu41"
    "$build/tests/pelm-sim" --tcp 0 --vu41 "$PELM_VU41_SOCKET" --demo >"$scratch/sim.out" &
    sim=$!
    # pelm-sim prints READY and the TCP port once it listens; pelm must not connect before.
    for _ in $(seq 100); do
        grep -q '^READY' "$scratch/sim.out" && break
        kill -0 "$sim" 2>/dev/null || { echo "pelm-sim did not start" >&2; exit 1; }
        sleep 0.1
    done
    port=$(awk '/^READY/ { print $2 }' "$scratch/sim.out")
    [ -n "$port" ] || { echo "pelm-sim did not say its port" >&2; exit 1; }
    write_settings "$port"
fi
# In the background, so that a signal to this launcher is taken at once (bash holds its traps
# while a command in the foreground runs); the terminal's input stays pelm's.
"$build/src/pelm" "$@" <&0 &
pelm=$!
status=0
wait "$pelm" || status=$?
pelm=
exit "$status"
