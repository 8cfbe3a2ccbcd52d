"""Assets used as they are: particle systems, fonts and any other file."""

import plistlib

from .common import AssetError, write_atomically
from .system import find_font

# First bytes of the font formats the game's text renderer reads.
FONT_SIGNATURES = (b"\x00\x01\x00\x00", b"OTTO", b"true")


def _read(path):
    try:
        with open(path, "rb") as handle:
            return handle.read()
    except OSError as error:
        raise AssetError(f"cannot read {path} ({error.strerror})") from None


def build_particle(recipe):
    """A particle system's plist, checked so that a broken one fails here rather than in the game."""
    data = _read(recipe["source"])
    try:
        plistlib.loads(data, fmt=plistlib.FMT_XML)
    except Exception as error:  # plistlib raises several kinds of error for a broken file
        raise AssetError(f"the particle file is not an XML plist ({error})") from None
    write_atomically(recipe["output"], data)


def build_font(recipe):
    """A font from a Debian font package, under the file name the game asks for."""
    name = recipe["options"]["system"]
    path = find_font(name)
    if path is None:
        package = recipe["options"].get("package", "that provides it")
        raise AssetError(f"font {name} is not installed (Debian package {package})")
    data = _read(path)
    if not data.startswith(FONT_SIGNATURES):
        raise AssetError(f"{path} is not a TrueType or OpenType font")
    write_atomically(recipe["output"], data)


def build_copy(recipe):
    """Any other file, copied unchanged."""
    write_atomically(recipe["output"], _read(recipe["source"]))
