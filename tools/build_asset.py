#!/usr/bin/env python3
"""Builds one asset from the recipe that configuring wrote for it (one manifest entry, resolved).

Usage: build_asset.py RECIPE.json
The build system runs one of these per output file, in parallel; any failure is one line on stderr.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assetlib.common import AssetError  # noqa: E402
from assetlib.files import build_copy, build_font, build_particle  # noqa: E402
from assetlib.pictures import build_picture  # noqa: E402
from assetlib.sounds import build_music, build_sound, build_voice  # noqa: E402

BUILDERS = {
    "picture": build_picture,
    "sound": build_sound,
    "voice": build_voice,
    "music": build_music,
    "particle": build_particle,
    "font": build_font,
    "copy": build_copy,
}


def main(argv):
    if len(argv) != 2:
        print("usage: build_asset.py RECIPE.json", file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as handle:
        recipe = json.load(handle)
    try:
        if recipe.get("source") and not os.path.isfile(recipe["source"]):
            raise AssetError(f"source {recipe['source_name']} is missing")
        BUILDERS[recipe["kind"]](recipe)
    except AssetError as error:
        print(f"asset error: {recipe['name']}: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
