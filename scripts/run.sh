#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program (extra arguments go to the program).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" --target korvane
exec "${KORVANE_BUILD_DIR:-$root/build}/bin/korvane" "$@"
