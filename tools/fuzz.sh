#!/usr/bin/env bash
# `make fuzz`: builds the libFuzzer targets with clang in a build folder of their own (the
# libraries instrumented for coverage, AddressSanitizer and UndefinedBehaviorSanitizer), then
# runs each for FUZZ_SECONDS (default 60) on its committed corpus in fuzz/corpus/<target>.
# New inputs it finds go to <build>/fuzz-runs/<target>/corpus, never into the repository; a
# crash leaves its input in <build>/fuzz-runs/<target>/crashes and makes the run fail.
#
#   FUZZ_SECONDS=600 tools/fuzz.sh minisign update_feed   # longer, and only these targets
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
build=${COFFERMASTER_FUZZ_BUILD:-build-fuzz}
all=(json_reading request_validators url_parser deep_link update_feed minisign)
targets=("$@")
if (($# == 0)); then targets=("${all[@]}"); fi

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if [[ ! -f "$build/build.ninja" ]]; then
  instrumented="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DCOFFERMASTER_BUILD_FUZZERS=ON -DCOFFERMASTER_BUILD_TESTS=OFF \
    -DCMAKE_C_FLAGS="$instrumented" -DCMAKE_CXX_FLAGS="$instrumented" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null || exit 1
fi
cmake --build "$build" --target "${targets[@]}" -j 2 || exit 1

failed=()
printf '\n%-20s %14s %12s %8s\n' target executions "new inputs" crashes
for target in "${targets[@]}"; do
  run="$build/fuzz-runs/$target"
  mkdir -p "$run/corpus" "$run/crashes"
  before=$(find "$run/corpus" -type f | wc -l)
  "$build/fuzzers/$target" "$run/corpus" "fuzz/corpus/$target" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$run/crashes/" >"$run/log" 2>&1
  status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/log" | tail -1)
  found=$(($(find "$run/corpus" -type f | wc -l) - before))
  crashes=$(find "$run/crashes" -type f | wc -l)
  printf '%-20s %14s %12s %8s\n' "$target" "${executions:-?}" "$found" "$crashes"
  if ((status != 0 || crashes > 0)); then
    failed+=("$target")
    echo "  $target failed (exit $status); see $run/log and $run/crashes/"
  fi
done

echo
if ((${#failed[@]})); then
  echo "make fuzz: crashes in ${failed[*]}"
  exit 1
fi
echo "make fuzz: no crashes (${seconds} s per target)"
