#!/usr/bin/env bash
# Runs every benchmark program of a build (BUILD/bin/bench_*) with interleaved repetitions and
# ends with one table: each path of bench/goals.tsv, its ratio to its baseline, the goal and
# whether it is met. The table is also written to BUILD/bench/summary.tsv, each program's
# results to BUILD/bench/NAME.json.
#
#   scripts/bench_table.sh BUILD [REPETITIONS]      (REPETITIONS: at least 5, the default)
#   scripts/bench_table.sh BUILD --table            the table again from the last run's results
#
# The machines are shared and noisy: every benchmark runs REPETITIONS times, the repetitions of
# a program's benchmarks in random order (Google Benchmark's random interleaving), and a ratio
# is the median of the path's repetitions over the median of its baseline's. A program that
# does not end well, or a benchmark that reports an error or is missing from its program's
# results, shows as failed. The server benchmarks run against QUORIN_BENCH_PG_URI, or else a
# throw-away server (scripts/pg_test_server.sh) started under BUILD/bench and stopped at the end.
set -uo pipefail

build=${1:?usage: $0 BUILD [REPETITIONS | --table]}
reps=${2:-5}
here=$(cd "$(dirname "$0")/.." && pwd)
out="$build/bench"
mkdir -p "$out"
out=$(cd "$out" && pwd)

# Runs every program; the server for the server benchmarks is stopped when the script ends.
server_started=0
stop_server() {
  if [ $server_started = 1 ]; then bash "$here/scripts/pg_test_server.sh" stop "$out" >/dev/null 2>&1; fi
}
trap stop_server EXIT
run_all() {
  if [ -z "${QUORIN_BENCH_PG_URI:-}" ]; then
    if uri=$(bash "$here/scripts/pg_test_server.sh" start "$out" 2>"$out/pg_server.log"); then
      export QUORIN_BENCH_PG_URI=$uri
      server_started=1
    else
      echo "bench_table: no server for the server benchmarks ($out/pg_server.log)" >&2
    fi
  fi

  : >"$out/status.tsv"
  for b in "$build"/bin/bench_*; do
    [ -x "$b" ] || continue
    name=${b##*/bench_}
    echo "== $b"
    rm -f "$out/$name.json"
    "$b" --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
         --benchmark_out="$out/$name.json" --benchmark_out_format=json
    printf '%s\t%s\n' "$name" "$?" >>"$out/status.tsv"
  done
}

if [ "$reps" = --table ]; then
  reps=$(cat "$out/repetitions" 2>/dev/null || echo '?')
else
  [ "$reps" -ge 5 ] 2>/dev/null || { echo "bench_table: at least 5 repetitions" >&2; exit 2; }
  echo "$reps" >"$out/repetitions"
  run_all
fi

# One line per goal: program path baseline ratio goal verdict.
summary="$out/summary.tsv"
printf 'program\tpath\tbaseline\tratio\tgoal\tverdict\n' >"$summary"
grep -v '^#' "$here/bench/goals.tsv" | while IFS=$'\t' read -r program path baseline goal; do
  [ -n "$program" ] || continue
  status=$(awk -F'\t' -v p="$program" '$1 == p { print $2 }' "$out/status.tsv")
  json="$out/$program.json"
  # Google Benchmark writes one field a line: each run's fields up to its closing brace.
  verdict=$(awk -v path="$path" -v base="$baseline" -v goal="$goal" -v status="$status" '
    function plain(n) {  # the name without its run settings
      gsub(/\/(iterations|repeats|min_time|threads):[0-9.]+/, "", n)
      gsub(/\/(real_time|manual_time|process_time)/, "", n)
      return n
    }
    function value(line) {
      sub(/^[^:]*: */, "", line); sub(/,$/, "", line); gsub(/"/, "", line)
      return line
    }
    function ns(t, unit) { return unit == "s" ? t * 1e9 : unit == "ms" ? t * 1e6 : unit == "us" ? t * 1e3 : t }
    /"run_name":/ { name = plain(value($0)) }
    /"aggregate_name":/ { agg = value($0) }
    /"real_time":/ { t = value($0) + 0 }
    /"time_unit":/ { unit = value($0) }
    /"error_occurred": true/ { err = 1 }
    /^ *}/ {
      if (name == path || name == base) {
        if (err) failed[name] = 1
        if (agg == "median") time[name] = ns(t, unit)
      }
      name = agg = unit = ""; err = 0
    }
    END {
      if (status != "0" || failed[path] || failed[base] || !(path in time) || !(base in time) || time[base] <= 0) {
        printf "-\tfailed\n"; exit
      }
      r = time[path] / time[base]
      printf "%.2f\t%s\n", r, goal == "-" ? "-" : (r <= goal + 0 ? "met" : "not met")
    }' "$json" 2>/dev/null || printf -- '-\tfailed\n')
  [ -n "$verdict" ] || verdict=$'-\tfailed'
  goaltext=-
  [ "$goal" = - ] || goaltext="<= $goal"
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$program" "$path" "$baseline" "${verdict%%$'\t'*}" "$goaltext" \
    "${verdict#*$'\t'}" >>"$summary"
done

echo
echo "== ratios (median of $reps interleaved repetitions; $summary)"
column -t -s $'\t' "$summary"
