#!/usr/bin/env bash
# Installs what the build, the program and the tests need on Debian 12, then
# configures and builds into ./build. Quiet, and a no-op when all is there.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(cmake g++ make pkg-config
          qt6-base-dev qt6-base-dev-tools libqt6sql6 libqt6printsupport6
          firebird-dev firebird3.0-server-core firebird3.0-utils firebird3.0-server
          libcli11-dev libsimpleini-dev
          poppler-utils xvfb xauth fonts-dejavu-core
          qt6-translations-l10n fonts-wine
          python3-pyatspi at-spi2-core dbus)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    echo "Instalando pacotes: ${missing[*]}"
    $SUDO apt-get update -qq
    # The Firebird server (for the client-server test) asks for a SYSDBA
    # password and tries to start its service; the tests start their own
    # server (tools/fbserver.sh), so answer the question and keep the service down.
    echo "firebird3.0-server shared/firebird/sysdba_password/first_install password masterkey" | $SUDO debconf-set-selections
    own_policy=""
    if [ ! -e /usr/sbin/policy-rc.d ]; then
        printf '#!/bin/sh\nexit 101\n' | $SUDO tee /usr/sbin/policy-rc.d >/dev/null
        $SUDO chmod 755 /usr/sbin/policy-rc.d
        own_policy=1
    fi
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    if [ -n "$own_policy" ]; then $SUDO rm -f /usr/sbin/policy-rc.d; fi
fi

BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo}
WERROR=OFF; [ "${CI:-}" = "true" ] && WERROR=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE="$BUILD_TYPE" -DVEDEV_WERROR="$WERROR" >/dev/null
if ! cmake --build build -j"$(nproc)" >build/build.log 2>&1; then
    grep -E 'error|Error' build/build.log | head -40 || true
    tail -20 build/build.log
    echo "Falha na compilação (veja build/build.log)." >&2
    exit 1
fi
