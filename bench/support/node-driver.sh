# Sourced by the benchmarks whose driver is a TypeScript program run by Node:
#   run_node_driver NAME ENTRY [ESBUILD OPTIONS...]
# bundles ENTRY (relative to the repository) with esbuild into scratch space inside the tree
# (build-bench/ is git-ignored; from there Node finds the project's packages) and runs it from the
# repository root with BENCH_ROOT and BENCH_WORK set. The scratch space is removed on exit.

run_node_driver() {
  local name=$1 entry=$2
  shift 2
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
  mkdir -p "$root/build-bench"
  BENCH_WORK="$(mktemp -d "$root/build-bench/$name.XXXXXX")"
  trap 'rm -rf "$BENCH_WORK"' EXIT
  "$root/node_modules/.bin/esbuild" "$root/$entry" --bundle --platform=node --format=esm --target=node20 \
    --log-level=error --outfile="$BENCH_WORK/driver.mjs" "$@"
  (cd "$root" && BENCH_ROOT="$root" BENCH_WORK="$BENCH_WORK" node "$BENCH_WORK/driver.mjs")
}
