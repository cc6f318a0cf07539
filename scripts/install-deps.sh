#!/usr/bin/env bash
# Installs the Debian packages pelm builds, runs and tests with. Idempotent:
# apt-get runs only when something is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config lld
    qt6-base-dev qt6-serialport-dev libqt6sql6-sqlite qt6-svg-dev libgl-dev qt6-translations-l10n
    libhidapi-dev libsqlite3-dev libxlsxwriter-dev zlib1g-dev libsodium-dev libmodbus-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    python3-pymodbus python3-serial python3-serial-asyncio python3-openpyxl
    socat xvfb xauth poppler-utils imagemagick x11-apps desktop-file-utils file
    fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
