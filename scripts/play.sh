#!/usr/bin/env bash
# Builds the game (release preset, in build/release) and starts it; arguments go to the game.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"${root}/scripts/install-deps.sh" play

build="${root}/build/release"
# Playing needs no tests, so a new build tree is made without them (and without their packages); a tree that
# scripts/test.sh has made keeps them, so that switching between the two commands configures nothing again.
tests=OFF
if grep -qx 'GLEAMPLATE_BUILD_TESTS:BOOL=ON' "${build}/CMakeCache.txt" 2>/dev/null; then
    tests=ON
fi

# Presets are looked up in the current directory, so configure and build from the source root,
# but leave the caller's directory alone for the game itself (its arguments may be relative paths).
(
    cd "${root}"
    cmake --preset release -DGLEAMPLATE_BUILD_TESTS="${tests}"
    cmake --build --preset release --target gleamplate
)

exec "${build}/gleamplate" "$@"
