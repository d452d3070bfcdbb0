#!/usr/bin/env bash
# Builds the tests and the fuzz harnesses with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/, runs the whole suite there, then runs every
# harness over its seed inputs and fuzzes it for FUZZ_SECONDS (default 20). Any sanitizer report,
# failed test or harness finding fails the script; an input that made a harness fail is kept in
# build-sanitize/fuzz-findings/. JOBS (default: the number of cores) limits the parallel work.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
bash scripts/deps.sh
jobs="${JOBS:-$(nproc)}"
seconds="${FUZZ_SECONDS:-20}"
dir="$root/build-sanitize"

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
linker=()
if command -v ld.lld >/dev/null 2>&1; then
  linker=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld)
fi
# -O1 and line tables only: quick to build, and a report still names file and line.
flags="-O1 -gline-tables-only"
cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" -DORV_SANITIZE=ON -DORV_FUZZ=ON -DORV_BUILD_BENCH=OFF \
  "${launcher[@]}" "${linker[@]}" >/dev/null
cmake --build "$dir" -j"$jobs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="suppressions=$root/scripts/asan.supp:detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"

echo "== Test suite under the sanitizers"
(cd "$dir" && ctest --output-on-failure -j"$jobs")

echo "== Fuzz harnesses: seed inputs and ${seconds} s of fuzzing each"
findings="$dir/fuzz-findings"
rm -rf "$findings"
mkdir -p "$findings"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run_harness() {
  local exe="$1" seconds="$2" root="$3" work="$4" findings="$5"
  local name="${exe##*/fuzz_}"
  local log="$work/$name.log"
  # New inputs go to a private folder named first, so the committed seeds stay as they are.
  mkdir -p "$work/$name"
  if "$exe" "$work/$name" "$root/fuzz/corpus/$name" -max_total_time="$seconds" -timeout=30 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$name-" >"$log" 2>&1; then
    echo "fuzz_$name: $(awk '/^stat::number_of_executed_units/ {print $2}' "$log") runs, no finding"
  else
    echo "fuzz_$name: FINDING (input kept in $findings)"
    tail -n 60 "$log"
    return 1
  fi
}
export -f run_harness
find "$dir/bin" -maxdepth 1 -name 'fuzz_*' -type f -perm -u+x | sort |
  xargs -P "$jobs" -I{} bash -c 'run_harness "$@"' _ {} "$seconds" "$root" "$work" "$findings"
