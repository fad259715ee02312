#!/usr/bin/env bash
# Configures and builds into build/: the targets named as arguments, or
# everything (the program, tests, benchmarks) without any.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
# A compiler cache, where the machine has one, makes rebuilds of other checkouts cheap.
if command -v ccache >/dev/null 2>&1; then
  # The precompiled headers are cached too once ccache may trust their defines and times.
  cache="env;CCACHE_SLOPPINESS=pch_defines,time_macros;ccache"
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER="$cache" -DCMAKE_CXX_COMPILER_LAUNCHER="$cache")
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]+"${launcher[@]}"}" >/dev/null
if [ "$#" -gt 0 ]; then cmake --build build --target "$@"; else cmake --build build; fi
