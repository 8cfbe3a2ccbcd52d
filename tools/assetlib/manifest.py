"""Reading assets/manifest.txt: which built file comes from which source, and how.

One entry a line:  KIND  OUTPUT  [SOURCE]  [key=value ...]
Fields are separated by spaces; quote a field that holds spaces ("add butter.mp3", text="Well done!").
A '#' that starts a field starts a comment. SOURCE is relative to the assets folder, OUTPUT to the built assets folder.
"""

import os
import re
import shlex
from dataclasses import dataclass, field


class ManifestError(Exception):
    """A mistake in the manifest, reported with its file and line."""


# For each kind: whether it takes a source file, the options it accepts and those it needs.
KINDS = {
    "picture": {"source": True, "options": {"size", "layer", "palette", "recolor"}, "required": {"size"}},
    "sound": {"source": True, "options": {"loudness", "loop", "crossfade", "trim"}, "required": set()},
    "voice": {"source": False, "options": {"text", "pitch", "tempo", "loudness"}, "required": {"text"}},
    "music": {"source": True, "options": {"loudness", "loop", "gain", "soundfont"}, "required": set()},
    "particle": {"source": True, "options": set(), "required": set()},
    "font": {"source": False, "options": {"system", "package"}, "required": {"system"}},
    "copy": {"source": True, "options": set(), "required": set()},
}

# The programs each kind runs, so configuring can warn early about missing ones.
PROGRAMS = {
    "picture": ["rsvg-convert"],
    "sound": ["sox", "lame"],
    "voice": ["flite", "sox", "lame"],
    "music": ["fluidsynth", "sox", "lame"],
    "particle": [],
    "font": [],
    "copy": [],
}

# Names end up in CMake, Ninja and Make rules; these characters are safe in all three once quoted.
SAFE_NAME = re.compile(r"^[A-Za-z0-9 ._\-()+,'&]+(/[A-Za-z0-9 ._\-()+,'&]+)*$")
HEX_COLOUR = re.compile(r"^#[0-9a-fA-F]{6}$")
SIZE = re.compile(r"^([1-9][0-9]*)x([1-9][0-9]*)$")
NUMBER = re.compile(r"^[-+]?[0-9]+(\.[0-9]+)?$")
BOOLEAN = {"yes": True, "no": False, "1": True, "0": False, "true": True, "false": False}


@dataclass
class Entry:
    """One line of the manifest."""
    line: int
    kind: str
    output: str
    source: str | None
    options: dict = field(default_factory=dict)


def parse_palettes(path):
    """Read the flavour palettes: each line is a name and its colours; the first line is the base."""
    palettes = {}
    with open(path, encoding="utf-8") as handle:
        for number, text in enumerate(handle, start=1):
            # Colours start with '#', so only a line that starts with '#' is a comment.
            fields = [] if text.lstrip().startswith("#") else text.split()
            if not fields:
                continue
            name, colours = fields[0], fields[1:]
            where = f"{path}:{number}"
            if not colours or not all(HEX_COLOUR.match(c) for c in colours):
                raise ManifestError(f"{where}: palette '{name}' needs colours written as #rrggbb")
            if palettes and len(colours) != len(next(iter(palettes.values()))):
                raise ManifestError(f"{where}: palette '{name}' must list as many colours as the first one")
            if name in palettes:
                raise ManifestError(f"{where}: palette '{name}' is defined twice")
            palettes[name] = [c.lower() for c in colours]
    return palettes


def _check_option(where, kind, key, value, palettes):
    """Reject option values that would only fail later, deep inside a build."""
    if key == "size" and not SIZE.match(value):
        raise ManifestError(f"{where}: size must look like 110x130, not '{value}'")
    if key in ("loudness", "pitch", "tempo", "gain", "crossfade") and not NUMBER.match(value):
        raise ManifestError(f"{where}: {key} must be a number, not '{value}'")
    if key in ("loop", "trim") and value.lower() not in BOOLEAN:
        raise ManifestError(f"{where}: {key} must be yes or no, not '{value}'")
    if key == "palette" and value not in palettes:
        known = ", ".join(palettes) or "none"
        raise ManifestError(f"{where}: unknown palette '{value}' (known: {known})")
    if key == "recolor":
        for pair in value.split(","):
            parts = pair.split(":")
            if len(parts) != 2 or not all(HEX_COLOUR.match(p) for p in parts):
                raise ManifestError(f"{where}: recolor wants #rrggbb:#rrggbb pairs separated by commas")
    if key == "text" and not value.strip():
        raise ManifestError(f"{where}: text must not be empty")


def _strip_comment(text):
    """Drop a comment: '#' outside quotes at the start of a field (colours like #ff7fb0 stay)."""
    quote = None
    for index, char in enumerate(text):
        if quote:
            if char == quote:
                quote = None
        elif char in "\"'":
            quote = char
        elif char == "#" and (index == 0 or text[index - 1].isspace()):
            return text[:index]
    return text


def parse_manifest(path, assets_dir, palettes):
    """Read and check every entry; sources must exist and outputs must be unique."""
    entries = []
    seen = {}
    with open(path, encoding="utf-8") as handle:
        lines = handle.readlines()
    for number, text in enumerate(lines, start=1):
        where = f"{os.path.basename(path)}:{number}"
        try:
            fields = shlex.split(_strip_comment(text))
        except ValueError as error:
            raise ManifestError(f"{where}: {error}") from None
        if not fields:
            continue
        kind = fields[0]
        if kind not in KINDS:
            raise ManifestError(f"{where}: unknown kind '{kind}' (known: {', '.join(KINDS)})")
        if len(fields) < 2:
            raise ManifestError(f"{where}: {kind} needs an output name")
        rules = KINDS[kind]
        output = fields[1]
        rest = fields[2:]
        positional = [f for f in rest if "=" not in f]
        options = {}
        for item in (f for f in rest if "=" in f):
            key, value = item.split("=", 1)
            if key not in rules["options"]:
                allowed = ", ".join(sorted(rules["options"])) or "none"
                raise ManifestError(f"{where}: {kind} has no option '{key}' (allowed: {allowed})")
            if key in options:
                raise ManifestError(f"{where}: option '{key}' is given twice")
            _check_option(where, kind, key, value, palettes)
            options[key] = value
        missing = sorted(rules["required"] - options.keys())
        if missing:
            raise ManifestError(f"{where}: {kind} '{output}' needs option {', '.join(missing)}")
        if not SAFE_NAME.match(output) or any(part in ("..", ".") for part in output.split("/")):
            raise ManifestError(f"{where}: output name '{output}' must be a relative path of plain characters")
        if output.lower() in seen:
            raise ManifestError(f"{where}: output '{output}' is already made by line {seen[output.lower()]}")
        seen[output.lower()] = number
        source = None
        if rules["source"]:
            if len(positional) != 1:
                raise ManifestError(f"{where}: {kind} '{output}' needs exactly one source file")
            source = positional[0]
            if not SAFE_NAME.match(source) or ".." in source.split("/"):
                raise ManifestError(f"{where}: source '{source}' must be a path inside the assets folder")
            if not os.path.isfile(os.path.join(assets_dir, source)):
                raise ManifestError(f"{where}: source '{source}' does not exist")
        elif positional:
            raise ManifestError(f"{where}: {kind} takes no source file, found '{positional[0]}'")
        if "palette" in options and "recolor" in options:
            raise ManifestError(f"{where}: use palette or recolor, not both")
        entries.append(Entry(number, kind, output, source, options))
    return entries
