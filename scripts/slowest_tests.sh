#!/usr/bin/env bash
# Lists the slowest tests (suites) of the last ctest run in BUILD_DIR (default 10), slowest first, from
# the cost file ctest keeps for its own scheduling.
#
#   scripts/slowest_tests.sh BUILD_DIR [COUNT]
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [COUNT]}
count=${2:-10}
costs="$build/Testing/Temporary/CTestCostData.txt"
[ -f "$costs" ] || exit 0
echo "Slowest tests (seconds):"
# Lines are "NAME RUNS SECONDS" until the "---" that starts the list of failed tests.
awk '/^---/ { exit } NF >= 3 { printf "%8.2f  %s\n", $NF, $1 }' "$costs" | sort -rn | head -n "$count"
