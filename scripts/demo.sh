#!/usr/bin/env bash
# The main job: installs what is missing, builds the modules and the renderer, and runs the demo.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)" --target vellora-render vellora_winpaths vellora_macpaths

render=build/release/tools/vellora-render
"$render" --about
echo
"$render" --controls
