#!/usr/bin/env bash
# Installs what is needed, builds, and runs the program's main job on the
# embedded demo installation.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
export FIREBIRD_LOCK="$PWD/build/fblock"; mkdir -p "$FIREBIRD_LOCK"

# The demo installation is created once, under ./demo, and used from then on.
# vedev-demo names TOLM.INI only when it finishes, so a missing one means
# none was made or an earlier attempt failed or was interrupted: (re)create it.
# To recreate it by hand: build/bin/vedev-demo --pasta demo --substituir
if [ ! -f demo/TOLM.INI ]; then
    build/bin/vedev-demo --pasta demo --substituir
fi
# The program reads this TOLM.INI instead of the one beside the executable.
export VEDEV_TOLM_INI="$PWD/demo/TOLM.INI"

exec build/bin/vedev "$@"
