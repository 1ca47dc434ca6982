#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into ./build-fuzz (or $KORVANE_FUZZ_BUILD_DIR) and runs one.
#   scripts/fuzz.sh [target] [seconds] [more libFuzzer arguments...]
#   target: fuzz_records (default) or fuzz_crypto_decrypt; seconds: 60 by default.
# New inputs go to build-fuzz/corpus/<target> (the checked-in seeds under fuzz/corpus are only
# read); crashes are saved in build-fuzz/findings/<target>.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KORVANE_FUZZ_BUILD_DIR:-$root/build-fuzz}"
target="${1:-fuzz_records}"
seconds="${2:-60}"
shift $(( $# < 2 ? $# : 2 ))

case "$target" in
  fuzz_records) seeds="$root/fuzz/corpus/records"; extra=(-max_len=8192) ;;
  fuzz_crypto_decrypt) seeds="$root/fuzz/corpus/crypto"; extra=() ;;
  *) echo "unknown fuzz target: $target (fuzz_records or fuzz_crypto_decrypt)" >&2; exit 2 ;;
esac

# The project's own packages, then clang and its libFuzzer runtime (a package of its own on Debian 12).
"$root/scripts/install-deps.sh"
runtime_ok() {
  command -v clang++ >/dev/null 2>&1 || return 1
  [ -f "$(clang++ -print-runtime-dir 2>/dev/null)/libclang_rt.fuzzer-$(uname -m).a" ]
}
if ! runtime_ok; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends clang
  major="$(clang++ -dumpversion | cut -d. -f1)"
  $SUDO apt-get install -y -qq --no-install-recommends "libclang-rt-$major-dev"
  runtime_ok || { echo "clang's libFuzzer runtime is still missing" >&2; exit 1; }
fi

if [ ! -f "$build/build.ninja" ]; then
  # Only the fuzz targets and the libraries under them; tests and benchmarks stay in build/.
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DKORVANE_BUILD_FUZZ=ON -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_BENCH=OFF -DKORVANE_PCH=OFF
fi
cmake --build "$build" --target fuzz_records fuzz_crypto_decrypt --parallel "${KORVANE_FUZZ_JOBS:-4}"

corpus="$build/corpus/$target"
findings="$build/findings/$target"
mkdir -p "$corpus" "$findings"
cd "$findings"
exec "$build/fuzz/$target" -max_total_time="$seconds" -artifact_prefix="$findings/" "${extra[@]}" "$@" \
     "$corpus" "$seeds"
