#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into
# ./build-asan and runs every test there. Needs what tools/setup.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVEDEV_SANITIZE=ON >/dev/null
if ! cmake --build build-asan -j"$(nproc)" >build-asan/build.log 2>&1; then
    tail -30 build-asan/build.log
    echo "Falha na compilação com sanitizadores (veja build-asan/build.log)." >&2
    exit 1
fi
mkdir -p build-asan/fblock
# Memory errors and undefined behaviour only: the leak checker itself crashes
# at exit beside the embedded engine's threads, and the client library keeps
# memory for the life of the process.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-asan && ctest --output-on-failure -j"$(nproc)"
