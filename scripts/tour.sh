#!/usr/bin/env bash
# The picture tour: plays a recipe through the screen and writes a picture of it every half second of play.
#   scripts/tour.sh DIR [hot_chocolate|toast] [WxH]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)"
dir="${1:?usage: scripts/tour.sh DIR [hot_chocolate|toast] [WxH]}"
recipe="${2:-hot_chocolate}"
size="${3:-768x1024}"
case "${recipe}" in
    hot_chocolate) filter='TourTest.DISABLED_HotChocolate' ;;
    toast) filter='TourTest.DISABLED_Toast' ;;
    *) echo "tour: unknown recipe '${recipe}'" >&2; exit 2 ;;
esac
"${root}/scripts/install-deps.sh" play test
# Presets are looked up in the current directory; DIR stays relative to the caller's.
(
    cd "${root}"
    cmake --preset release >/dev/null
    cmake --build --preset release --target game_tests
)
mkdir -p "${dir}"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
GLEAMPLATE_TOUR_DIR="$(cd "${dir}" && pwd -P)" GLEAMPLATE_TOUR_SIZE="${size}" \
    "${root}/build/release/tests/game_tests" --gtest_also_run_disabled_tests --gtest_filter="${filter}"
echo "tour: pictures in ${dir}"
