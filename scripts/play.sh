#!/usr/bin/env bash
# Builds the game (release preset, in build/release) and starts it; arguments go to the game.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"${root}/scripts/install-deps.sh"

# Presets are looked up in the current directory, so configure and build from the source root,
# but leave the caller's directory alone for the game itself (its arguments may be relative paths).
(
    cd "${root}"
    cmake --preset release
    cmake --build --preset release
)

exec "${root}/build/release/gleamplate" "$@"
