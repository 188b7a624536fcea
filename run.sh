#!/usr/bin/env bash
# Installs what is needed, builds, and runs the program's main job on the
# embedded demo installation.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
export FIREBIRD_LOCK="$PWD/build/fblock"; mkdir -p "$FIREBIRD_LOCK"

# The demo installation is created once, under ./demo, and used from then on.
# (Delete ./demo, or run build/bin/vedev-demo --pasta demo --substituir, to recreate it.)
if [ ! -f demo/TOLM.INI ]; then
    build/bin/vedev-demo --pasta demo
fi
# The program reads this TOLM.INI instead of the one beside the executable.
export VEDEV_TOLM_INI="$PWD/demo/TOLM.INI"

exec build/bin/vedev "$@"
