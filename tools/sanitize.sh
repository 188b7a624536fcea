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
# The Firebird client keeps some memory for the life of the process.
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-asan && ctest --output-on-failure -j"$(nproc)"
