#!/usr/bin/env bash
# Debug build and every test through CTest. Set HALVORN_WERROR=ON to treat warnings as errors;
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL cap the build and test jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
halvorn_ensure_deps

build=${HALVORN_BUILD_DIR:-build/debug}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHALVORN_WERROR="${HALVORN_WERROR:-OFF}" >/dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}"
