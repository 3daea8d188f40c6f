#!/usr/bin/env bash
# Builds (Release, incremental) and runs the game. Opens a window when a display is available,
# otherwise (or with --headless) runs headless.
# Arguments: --headless, --frames N, --data-dir DIR, --seed N
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
halvorn_ensure_deps

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVORN_TESTS=OFF -DHALVORN_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target velmora

args=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  case " ${args[*]:-} " in
    *" --headless "*) ;;
    *) args+=(--headless) ;;
  esac
fi
exec "$build/app/velmora" ${args[@]+"${args[@]}"}
