#!/usr/bin/env python3
"""Turns the asset manifest into build rules when CMake configures.

For every entry it writes a small recipe (the entry with its palette and system files resolved) and one
custom command whose output is the built file. A recipe is only rewritten when its entry changed, so
editing one line of the manifest rebuilds one asset, not all of them.
"""

import argparse
import hashlib
import json
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assetlib.manifest import PROGRAMS, ManifestError, parse_manifest, parse_palettes  # noqa: E402
from assetlib.system import DEFAULT_SOUND_FONT, SOUND_FONT_PACKAGE, find_font, find_sound_font  # noqa: E402
from assetlib.common import PACKAGES  # noqa: E402


def cmake_quote(text):
    """A CMake quoted argument that means exactly `text`."""
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("$", "\\$") + '"'


def write_if_changed(path, text):
    """Keep a file's time stamp when its content is the same, so nothing depending on it rebuilds."""
    if os.path.exists(path):
        with open(path, encoding="utf-8") as handle:
            if handle.read() == text:
                return
    with open(path + ".new", "w", encoding="utf-8") as handle:
        handle.write(text)
    os.replace(path + ".new", path)


def recipe_file_name(output):
    readable = re.sub(r"[^A-Za-z0-9._-]", "_", output)
    return f"{readable}-{hashlib.sha1(output.encode('utf-8')).hexdigest()[:8]}.json"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--assets-dir", required=True, help="folder holding the manifest and the sources")
    parser.add_argument("--output-dir", required=True, help="folder the game loads its assets from")
    parser.add_argument("--work-dir", required=True, help="folder for the recipes and the generated rules")
    args = parser.parse_args()

    assets_dir = os.path.abspath(args.assets_dir)
    output_dir = os.path.abspath(args.output_dir)
    work_dir = os.path.abspath(args.work_dir)
    manifest_path = os.path.join(assets_dir, "manifest.txt")
    palettes_path = os.path.join(assets_dir, "palettes.txt")
    try:
        palettes = parse_palettes(palettes_path) if os.path.exists(palettes_path) else {}
        entries = parse_manifest(manifest_path, assets_dir, palettes)
    except (ManifestError, OSError) as error:
        print(f"asset manifest: {error}", file=sys.stderr)
        return 1

    os.makedirs(work_dir, exist_ok=True)
    warnings = []
    missing_programs = {}
    rules = ["# Generated from the asset manifest when configuring; edit the manifest, not this file.",
             'set(GLEAMPLATE_ASSET_OUTPUTS "")']
    recipe_names, outputs = set(), []
    base_palette = next(iter(palettes.values()), [])
    for entry in entries:
        for program in PROGRAMS[entry.kind]:
            if shutil.which(program) is None:
                missing_programs.setdefault(program, entry.output)
        output = os.path.join(output_dir, entry.output)
        source = os.path.join(assets_dir, entry.source) if entry.source else None
        depends = [source] if source else []
        recipe = {"name": entry.output, "kind": entry.kind, "output": output, "source": source,
                  "source_name": entry.source, "options": entry.options}
        if "palette" in entry.options:
            target = palettes[entry.options["palette"]]
            recipe["recolour"] = {old: new for old, new in zip(base_palette, target) if old != new}
        elif "recolor" in entry.options:
            recipe["recolour"] = dict(pair.lower().split(":") for pair in entry.options["recolor"].split(","))
        if entry.kind == "font":
            path = find_font(entry.options["system"])
            if path:
                depends.append(path)
            else:
                package = entry.options.get("package", "that provides it")
                warnings.append(f"font {entry.options['system']} is not installed (Debian package {package}); "
                                f"{entry.output} will fail to build")
        if entry.kind == "music":
            name = entry.options.get("soundfont", DEFAULT_SOUND_FONT)
            path = find_sound_font(name)
            if path:
                depends.append(path)
            else:
                warnings.append(f"sound font {name} is not installed (Debian package {SOUND_FONT_PACKAGE}); "
                                f"{entry.output} will fail to build")
        recipe_path = os.path.join(work_dir, recipe_file_name(entry.output))
        write_if_changed(recipe_path, json.dumps(recipe, indent=1, sort_keys=True) + "\n")
        recipe_names.add(os.path.basename(recipe_path))
        outputs.append(output)
        rules.append(
            f"add_custom_command(OUTPUT {cmake_quote(output)}\n"
            f'  COMMAND "${{GLEAMPLATE_ASSET_PYTHON}}" -B "${{GLEAMPLATE_ASSET_TOOL}}" {cmake_quote(recipe_path)}\n'
            f"  DEPENDS {cmake_quote(recipe_path)} {' '.join(cmake_quote(d) for d in depends)}"
            " ${GLEAMPLATE_ASSET_TOOL_FILES}\n"
            f"  COMMENT {cmake_quote('Building asset ' + entry.output)}\n"
            "  VERBATIM)\n"
            f"list(APPEND GLEAMPLATE_ASSET_OUTPUTS {cmake_quote(output)})")
    for program, example in sorted(missing_programs.items()):
        warnings.append(f"'{program}' is not installed (Debian package {PACKAGES.get(program, program)}); "
                        f"assets such as {example} will fail to build")

    # Files whose entries left the manifest would otherwise linger and hide a missing asset in the game.
    listing = os.path.join(work_dir, "outputs.txt")
    if os.path.exists(listing):
        with open(listing, encoding="utf-8") as handle:
            previous = set(handle.read().splitlines())
        for stale in sorted(previous - set(outputs)):
            if stale.startswith(output_dir + os.sep) and os.path.isfile(stale):
                os.unlink(stale)
    write_if_changed(listing, "".join(f"{path}\n" for path in outputs))
    for name in os.listdir(work_dir):
        if name.endswith(".json") and name not in recipe_names:
            os.unlink(os.path.join(work_dir, name))

    write_if_changed(os.path.join(work_dir, "rules.cmake"), "\n".join(rules) + "\n")
    for warning in warnings:
        print(f"asset manifest: {warning}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
