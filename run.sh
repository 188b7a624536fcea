#!/usr/bin/env bash
# Installs what is needed, builds, and runs the program's main job on the
# embedded demo installation.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
export FIREBIRD_LOCK="$PWD/build/fblock"; mkdir -p "$FIREBIRD_LOCK"
exec build/bin/vedev "$@"
