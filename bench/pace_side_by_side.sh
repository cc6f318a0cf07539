#!/bin/bash
# The pace table measured side by side: two optimised builds (say an earlier commit's and this
# one's), each with its benches and references, run alternately row by row so that both meet the
# same machine load. Each round runs every row once for each build, the order of the two builds
# swapped from one round to the next. The rows:
#   start    start to first window, empty user folder and a pelm.db of about 150 MB, against a
#            bare Qt window (startup_bench)
#   idle     CPU on line, one Pelm over TCP (pelm-sim), against a bare 20 ms Qt timer
#            (idle_cpu_bench, PACE_IDLE_SECONDS of wall time)
#   link     one transaction against libmodbus: on a pty (10 and 125 registers) and over TCP
#            (link_bench)
#   export   text export of 250,000 rows against plain C, byte-identical (datalog_log_bench)
# Each run's raw output goes to OUT/PREFIX-ROW-TAG-rN.txt, headed and ended with the load
# (uptime); bench/pace_table.py reads them back into the table.
#
# Run: bench/pace_side_by_side.sh BEFORE_BUILD AFTER_BUILD OUT [ROUNDS] [ROWS...]
#   BEFORE_BUILD, AFTER_BUILD  build folders configured optimised with -DPELM_BENCH=ON and
#                              -DPELM_TESTS=ON (pelm-sim, the libmodbus slave), with the targets
#                              pelm bare_window startup_bench idle_cpu_bench link_bench
#                              modbus_rtu_slave datalog_log_bench pelm-sim built (or a copy of
#                              such a folder's bench/, data/, src/pelm and tests/pelm-sim)
#   OUT                        folder of the raw outputs
#   ROUNDS                     rounds (3)
#   ROWS                       some of: start idle link export (all four)
# Environment: PACE_PREFIX (pace), PACE_IDLE_SECONDS (60), PACE_LINK_TRANSACTIONS (2000).
set -u

if [ $# -lt 3 ]; then
    sed -n '2,/^set -u/p' "$0" | sed '$d'
    exit 2
fi
before=$(cd "$1" && pwd) || exit 2
after=$(cd "$2" && pwd) || exit 2
out=$3
rounds=${4:-3}
shift 3
[ $# -gt 0 ] && shift
rows=("$@")
[ ${#rows[@]} -eq 0 ] && rows=(start idle link export)
prefix=${PACE_PREFIX:-pace}
idle_seconds=${PACE_IDLE_SECONDS:-60}
transactions=${PACE_LINK_TRANSACTIONS:-2000}
mkdir -p "$out" || exit 2

export QT_QPA_PLATFORM=offscreen

# One run of one row for one build: the bench from the build's own bench folder (the programs
# find their data beside it), its output after a header with the load, its status and the load
# again at its end.
run_row() {
    local row=$1 tag=$2 build=$3 round=$4
    local file="$out/$prefix-$row-$tag-r$round.txt"
    local -a command
    case $row in
        start) command=(./startup_bench '--benchmark_filter=^(EmptyUserFolder|MillionRecords)') ;;
        idle) command=(env "PELM_IDLE_SECONDS=$idle_seconds" ./idle_cpu_bench
                       --benchmark_filter=OnLineTcp) ;;
        link) command=(./link_bench "$transactions") ;;
        export) command=(./datalog_log_bench '--benchmark_filter=^ExportRatio/Text') ;;
        *) echo "unknown row $row" >&2; return 1 ;;
    esac
    {
        echo "# $(date -u +%FT%TZ) $tag $build/bench: ${command[*]}"
        echo "# load at start: $(cat /proc/loadavg)"
    } > "$file"
    # The start-up bench times the build's own program, wherever the build was copied to.
    (cd "$build/bench" && PELM_BENCH_PROGRAM="$build/src/pelm" "${command[@]}") >> "$file" 2>&1
    local status=$?
    echo "# status $status, $(date -u +%FT%TZ), load at end: $(cat /proc/loadavg)" >> "$file"
    echo "$(date -u +%T) $row $tag round $round: status $status"
}

for ((round = 1; round <= rounds; ++round)); do
    for row in "${rows[@]}"; do
        if ((round % 2)); then
            run_row "$row" before "$before" "$round"
            run_row "$row" after "$after" "$round"
        else
            run_row "$row" after "$after" "$round"
            run_row "$row" before "$before" "$round"
        fi
    done
done
