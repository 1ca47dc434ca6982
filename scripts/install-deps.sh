#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run, test and benchmark.
# Idempotent: does nothing when all packages are already present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git python3
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-svg-dev libqt6svg6
  qcoro-qt6-dev qtkeychain-qt6-dev
  libsodium-dev libargon2-dev libssl-dev openssl
  libcpp-httplib-dev libsimdjson-dev nlohmann-json3-dev
  libbenchmark-dev
  libgl-dev libx11-dev libxkbcommon-dev
  xvfb xauth xdotool fonts-dejavu-core
  fonts-open-sans fonts-font-awesome fonts-materialdesignicons-webfont qt6-translations-l10n
  qt6-wayland
  xdg-utils libglib2.0-bin desktop-file-utils dbus-daemon
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# Package lists may be absent on a fresh machine; refresh them before installing.
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
