"""Effects, voices and music: each is synthesised to WAV, then finished as an MP3."""

import os
import runpy
import shlex
import sys
import tempfile

from . import audio
from .common import AssetError, need, run
from .score import ScoreError, score_to_midi
from .system import DEFAULT_SOUND_FONT, SOUND_FONT_PACKAGE, find_sound_font

# Voices sit near -16 LUFS, effects a little under them and the music well under, so speech is heard.
LOUDNESS = {"voice": -16.0, "sound": -18.0, "music": -24.0}


def _flag(options, key, default):
    return options.get(key, "yes" if default else "no").lower() in ("yes", "1", "true")


def _sox_layers(path, scratch):
    """Each line of a .sox recipe is one layer of sox arguments; the layers are mixed together."""
    with open(path, encoding="utf-8") as handle:
        lines = [shlex.split(line, comments=True) for line in handle]
    layers = [args for args in lines if args]
    if not layers:
        raise AssetError("the recipe has no layers")
    files = []
    for number, args in enumerate(layers, start=1):
        layer = os.path.join(scratch, f"layer{number}.wav")
        run(["sox", "-n", "-r", str(audio.RATE), "-c", "1", "-b", "16", layer, *args], check_clipping=True)
        files.append(layer)
    if len(files) == 1:
        return files[0]
    mixed = os.path.join(scratch, "mixed.wav")
    run(["sox", "-m", *files, mixed], check_clipping=True)
    return mixed


def _python_recipe(path):
    """A .py recipe defines render(rate) returning mono samples, or a (left, right) pair, in -1..1."""
    tools = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if tools not in sys.path:
        sys.path.insert(0, tools)
    try:
        namespace = runpy.run_path(path)
    except Exception as error:  # the recipe is our own code, but its failure must still read as one line
        raise AssetError(f"the recipe failed: {type(error).__name__}: {error}") from None
    render = namespace.get("render")
    if not callable(render):
        raise AssetError("the recipe defines no render(rate) function")
    result = render(audio.RATE)
    channels = [list(result[0]), list(result[1])] if isinstance(result, tuple) else [list(result)]
    top = audio.peak(channels)
    if top <= 0.0:
        raise AssetError("the recipe rendered silence")
    return [[v / top * audio.db_to_gain(-3.0) for v in channel] for channel in channels]


def build_sound(recipe):
    """An effect from a .sox or .py synthesis recipe."""
    options = recipe["options"]
    need("lame")
    with tempfile.TemporaryDirectory(prefix="gleamplate-effect-") as scratch:
        if recipe["source"].endswith(".sox"):
            _rate, channels = audio.canonical(_sox_layers(recipe["source"], scratch), scratch, 1)
        elif recipe["source"].endswith(".py"):
            channels = _python_recipe(recipe["source"])
        else:
            raise AssetError("an effect's recipe must be a .sox or a .py file")
    loop = _flag(options, "loop", False)
    if loop:
        channels = audio.make_loop(channels, audio.RATE, float(options.get("crossfade", "0.05")))
    elif _flag(options, "trim", True):
        channels = audio.trim_silence(channels, audio.RATE)
    audio.finish(channels, audio.RATE, recipe["output"], float(options.get("loudness", LOUDNESS["sound"])))


def build_voice(recipe):
    """A spoken line: flite's bright 'slt' voice, pitched up to sound friendlier, trimmed tight."""
    options = recipe["options"]
    need("sox")
    need("lame")
    with tempfile.TemporaryDirectory(prefix="gleamplate-voice-") as scratch:
        spoken = os.path.join(scratch, "spoken.wav")
        run(["flite", "-voice", "slt", "-t", options["text"], "-o", spoken])
        effects = ["highpass", "90", "pitch", options.get("pitch", "300")]
        tempo = float(options.get("tempo", "1.0"))
        if abs(tempo - 1.0) > 1e-6:
            effects += ["tempo", "-s", str(tempo)]
        _rate, channels = audio.canonical(spoken, scratch, 1, effects)
    channels = audio.trim_silence(channels, audio.RATE)
    audio.finish(channels, audio.RATE, recipe["output"], float(options.get("loudness", LOUDNESS["voice"])))


def build_music(recipe):
    """A tune from a text score (or a MIDI file) played by fluidsynth with a General MIDI sound font."""
    options = recipe["options"]
    need("sox")
    need("lame")
    sound_font_name = options.get("soundfont", DEFAULT_SOUND_FONT)
    sound_font = find_sound_font(sound_font_name)
    if sound_font is None:
        raise AssetError(f"sound font {sound_font_name} not found (Debian package {SOUND_FONT_PACKAGE})")
    loop = _flag(options, "loop", True)
    with tempfile.TemporaryDirectory(prefix="gleamplate-music-") as scratch:
        source = recipe["source"]
        if source.endswith(".score"):
            with open(source, encoding="utf-8") as handle:
                try:
                    midi_bytes, loop_seconds = score_to_midi(handle.read())
                except ScoreError as error:
                    raise AssetError(f"score {error}") from None
            midi = os.path.join(scratch, "score.mid")
            with open(midi, "wb") as handle:
                handle.write(midi_bytes)
        elif source.endswith((".mid", ".midi")):
            if loop:
                raise AssetError("only a .score knows where its loop ends; give loop=no for a MIDI file")
            midi, loop_seconds = source, None
        else:
            raise AssetError("music must come from a .score or a .mid file")
        rendered = os.path.join(scratch, "rendered.wav")
        run(["fluidsynth", "-n", "-i", "-q", "-r", str(audio.RATE), "-g", options.get("gain", "0.5"),
             "-O", "s16", "-T", "wav", "-F", rendered, sound_font, midi])
        _rate, channels = audio.canonical(rendered, scratch, 2)
    if loop:
        channels = audio.wrap_tail(channels, audio.RATE, loop_seconds)
    else:
        channels = audio.trim_silence(channels, audio.RATE)
    audio.finish(channels, audio.RATE, recipe["output"], float(options.get("loudness", LOUDNESS["music"])))
