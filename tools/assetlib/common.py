"""Errors, external programs and file writing shared by every kind of asset."""

import os
import shutil
import subprocess
import tempfile


class AssetError(Exception):
    """A problem that stops one asset from being built; its text is shown as one line."""


# Which Debian package provides each program, so a missing one can be named in the error.
PACKAGES = {
    "rsvg-convert": "librsvg2-bin",
    "sox": "sox",
    "lame": "lame",
    "flite": "flite",
    "fluidsynth": "fluidsynth",
    "fc-list": "fontconfig",
}


def need(program):
    """Return the full path of an external program, or fail naming the package to install."""
    path = shutil.which(program)
    if path is None:
        package = PACKAGES.get(program, program)
        raise AssetError(f"'{program}' is not installed (Debian package {package})")
    return path


def run(args, check_clipping=False):
    """Run an external program and return its standard error; fail with its last complaint."""
    program = need(args[0])
    result = subprocess.run([program, *args[1:]], stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, errors="replace")
    if result.returncode != 0:
        lines = [line.strip() for line in (result.stderr + result.stdout).splitlines() if line.strip()]
        reason = lines[-1] if lines else f"exit status {result.returncode}"
        raise AssetError(f"{args[0]} failed: {reason}")
    # sox only warns when it clips, but a clipped recipe sounds harsh, so it must be fixed at the source.
    if check_clipping and "clipped" in result.stderr:
        warning = next(line for line in result.stderr.splitlines() if "clipped" in line)
        raise AssetError(f"sox clipped the sound ({warning.split(':', 1)[-1].strip()}); lower the recipe's gain")
    return result.stderr


def write_atomically(path, data):
    """Write bytes so that a failed or interrupted build never leaves a half-written asset."""
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    handle, temp = tempfile.mkstemp(prefix=".tmp-", dir=os.path.dirname(path) or ".")
    try:
        with os.fdopen(handle, "wb") as out:
            out.write(data)
        # mkstemp makes files private; built assets are ordinary readable files.
        os.chmod(temp, 0o644)
        os.replace(temp, path)
    except BaseException:
        if os.path.exists(temp):
            os.unlink(temp)
        raise


def install_file(built, path):
    """Move a finished file from a scratch folder to its place among the built assets."""
    with open(built, "rb") as src:
        write_atomically(path, src.read())


def find_system_file(name, folders):
    """Find a file by its base name below the given folders; None when it is not there."""
    for folder in folders:
        for root, _dirs, files in os.walk(folder):
            if name in files:
                return os.path.join(root, name)
    return None
