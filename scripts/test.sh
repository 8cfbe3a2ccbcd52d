#!/usr/bin/env bash
# Builds everything from the release preset (tests included) and runs every test.
# Needs no display or sound card; exits non-zero if the build or any test fails.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"${root}/scripts/install-deps.sh" play test

export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy

cd "${root}"
cmake --preset release
cmake --build --preset release
ctest --preset release --parallel "$(nproc)"
