"""Finding the files that come from Debian packages rather than from the repository."""

import shutil
import subprocess

from .common import find_system_file

FONT_FOLDERS = ["/usr/share/fonts", "/usr/local/share/fonts"]
SOUND_FONT_FOLDERS = ["/usr/share/sounds/sf2", "/usr/share/soundfonts", "/usr/share/sounds"]
DEFAULT_SOUND_FONT = "FluidR3_GM.sf2"
SOUND_FONT_PACKAGE = "fluid-soundfont-gm"


def find_font(file_name):
    """Return the path of an installed font file with this base name, or None."""
    # fontconfig knows every folder fonts were installed to; the walk covers machines without it.
    if shutil.which("fc-list"):
        listing = subprocess.run(["fc-list", "--format", "%{file}\n"], capture_output=True, text=True)
        for path in listing.stdout.splitlines():
            if path.rsplit("/", 1)[-1] == file_name:
                return path
    return find_system_file(file_name, FONT_FOLDERS)


def find_sound_font(file_name):
    """Return the path of an installed General MIDI sound font with this base name, or None."""
    return find_system_file(file_name, SOUND_FONT_FOLDERS)
