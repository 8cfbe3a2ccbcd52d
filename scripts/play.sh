#!/usr/bin/env bash
# Builds the game (release preset, in build/release) and starts it; arguments go to the game.
# The build's own output goes to build/play.log and is shown only when the build fails.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"${root}/scripts/install-deps.sh" play

build="${root}/build/release"
log="${root}/build/play.log"
# Playing needs no tests, so a new build tree is made without them (and without their packages); a tree that
# scripts/test.sh has made keeps them, so that switching between the two commands configures nothing again.
tests=OFF
if grep -qx 'GLEAMPLATE_BUILD_TESTS:BOOL=ON' "${build}/CMakeCache.txt" 2>/dev/null; then
    tests=ON
fi
if [[ ! -x "${build}/gleamplate" ]]; then
    echo "play: building the game for the first time, which takes a few minutes (log: ${log})" >&2
fi

# Presets are looked up in the current directory, so configure and build from the source root,
# but leave the caller's directory alone for the game itself (its arguments may be relative paths).
# (set -e does not reach into a command whose status is tested, hence the &&.)
mkdir -p "${root}/build"
if ! (
    cd "${root}" &&
        cmake --preset release -DGLEAMPLATE_BUILD_TESTS="${tests}" &&
        cmake --build --preset release --target gleamplate
) >"${log}" 2>&1; then
    tail -n 40 "${log}" >&2
    echo "play: the build failed; the whole log is in ${log}" >&2
    exit 1
fi

exec "${build}/gleamplate" "$@"
