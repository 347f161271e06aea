#!/usr/bin/env bash
# Builds and runs every test tier, each one to its end whatever the others did. One line per tier as it
# runs, with ctest's summary lines under it; a failed tier's whole output after its line; a closing table
# of tiers; the exit status is 1 when any tier failed. Every tier's output is kept in build/test-logs/.
# The last two lines: every test counted in ctest's words, then the tiers passed and failed.
set -uo pipefail
cd "$(dirname "$0")/.."

logs=build/test-logs
mkdir -p "$logs"
names=() results=() passed_counts=() failed_counts=() durations=()

# tier NAME COMMAND: runs COMMAND (a shell command line) as one tier of the run.
tier() {
  local name=$1 command=$2 log="$logs/$1.log" started status summary passed failed
  printf '%-12s ' "$name"
  started=$(date +%s)
  bash -c "$command" </dev/null >"$log" 2>&1
  status=$?
  local took=$(($(date +%s) - started))
  # ctest's closing lines, from the last ctest of the tier: "N% tests passed, F tests failed out of T".
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -n "$summary" ]; then
    local total
    failed=$(sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/' <<<"$summary")
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
    passed=$((total - failed))
  else
    # A tier without ctest is one check.
    if [ "$status" -eq 0 ]; then passed=1 failed=0; else passed=0 failed=1; fi
  fi
  # A tier whose tests passed but which failed still (a build, a script's own check) counts one failure.
  if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then failed=1; fi
  local result=passed
  [ "$status" -eq 0 ] || result=FAILED
  printf '%-7s %6s passed %5s failed %6s\n' "$result" "$passed" "$failed" "$(clock "$took")"
  grep -E -A 100 '^[0-9]+% tests passed, [0-9]+ tests? failed out of' "$log" |
    grep -E '% tests passed|tests? failed out of|^The following tests|^[[:space:]]+[0-9]+ - |^Total Test time' |
    sed 's/^/    /'
  if [ "$status" -ne 0 ]; then
    echo "---- $name: the whole output ($log) ----"
    cat "$log"
    echo "---- $name: end of its output (exit status $status) ----"
  fi
  names+=("$name") results+=("$result") passed_counts+=("$passed") failed_counts+=("$failed") durations+=("$took")
}

clock() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

# The tiers, one line each.
tier linux       'cmake --preset linux && cmake --build --preset linux && ctest --preset linux'
tier arm64       scripts/arm64-test.sh
tier sanitizers  scripts/asan-test.sh
tier memcheck    scripts/memcheck.sh
tier fuzzing     'scripts/fuzz.sh --jobs 2 --seconds 30'
tier windows     scripts/windows-test.sh
tier packages    scripts/package-test.sh
tier web         scripts/web-test.sh

echo
printf '%-12s %-7s %8s %8s %8s\n' tier result passed failed time
tiers_failed=0 tests_passed=0 tests_failed=0 total_time=0
for i in "${!names[@]}"; do
  printf '%-12s %-7s %8s %8s %8s\n' "${names[$i]}" "${results[$i]}" "${passed_counts[$i]}" "${failed_counts[$i]}" \
    "$(clock "${durations[$i]}")"
  [ "${results[$i]}" = passed ] || tiers_failed=$((tiers_failed + 1))
  tests_passed=$((tests_passed + passed_counts[i]))
  tests_failed=$((tests_failed + failed_counts[i]))
  total_time=$((total_time + durations[i]))
done
printf '%-12s %-7s %8s %8s %8s\n' all "" "$tests_passed" "$tests_failed" "$(clock "$total_time")"
echo
tests_total=$((tests_passed + tests_failed))
percent=100
if [ "$tests_failed" -gt 0 ]; then
  percent=$((tests_passed * 100 / tests_total))
  [ "$percent" -lt 100 ] || percent=99
fi
echo "${percent}% tests passed, $tests_failed tests failed out of $tests_total"
echo "$((${#names[@]} - tiers_failed)) passed, $tiers_failed failed"
[ "$tiers_failed" -eq 0 ]
