#!/usr/bin/env bash
# Configures (once) and builds the whole tree into ./build (or $KORVANE_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ]; then
  # With ccache, the cache beats precompiled headers (see cmake/KorvaneBuild.cmake).
  pch=ON
  if command -v ccache >/dev/null 2>&1; then pch=OFF; fi
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${KORVANE_BUILD_TYPE:-RelWithDebInfo}" \
        -DKORVANE_PCH="${KORVANE_PCH:-$pch}"
fi
cmake --build "$build" --parallel "$(nproc)" "$@"
