"""Sound files: reading and writing WAV, measuring loudness, and finishing a sound as MP3."""

import itertools
import math
import os
import sys
import tempfile
import wave
from array import array

from .common import AssetError, install_file, run

RATE = 44100
PEAK_CEILING_DB = -1.0      # no built file may peak above this
PEAK_TARGET_DB = -1.5       # aim lower, because MP3 encoding adds a little overshoot
SILENCE_DB = -60.0          # below the peak by this much, a tail counts as silence


def db_to_gain(db):
    """Decibels to a linear factor."""
    return 10.0 ** (db / 20.0)


def gain_to_db(gain):
    """A linear factor to decibels."""
    return 20.0 * math.log10(gain) if gain > 0 else -math.inf


def read_wav(path):
    """Read a PCM WAV into (rate, channels), where each channel is a list of floats in -1..1."""
    try:
        with wave.open(path, "rb") as handle:
            rate, count, width = handle.getframerate(), handle.getnchannels(), handle.getsampwidth()
            frames = handle.readframes(handle.getnframes())
    except (wave.Error, EOFError) as error:
        raise AssetError(f"cannot read {os.path.basename(path)} ({error})") from None
    if width != 2:
        raise AssetError(f"{os.path.basename(path)} is not 16-bit PCM")
    samples = array("h")
    samples.frombytes(frames)
    if sys.byteorder == "big":  # WAV samples are little-endian
        samples.byteswap()
    scale = 1.0 / 32768.0
    return rate, [[value * scale for value in samples[channel::count]] for channel in range(count)]


def write_wav(path, rate, channels):
    """Write float channels as 16-bit PCM, clamping anything beyond full scale."""
    length = len(channels[0])
    interleaved = array("h", bytes(2 * length * len(channels)))
    for index, channel in enumerate(channels):
        interleaved[index::len(channels)] = array(
            "h", (max(-32768, min(32767, round(value * 32767.0))) for value in channel))
    if sys.byteorder == "big":
        interleaved.byteswap()
    with wave.open(path, "wb") as handle:
        handle.setnchannels(len(channels))
        handle.setsampwidth(2)
        handle.setframerate(rate)
        handle.writeframes(interleaved.tobytes())


def peak(channels):
    """Largest absolute sample value over all channels."""
    return max((max(map(abs, channel)) for channel in channels if channel), default=0.0)


def _biquad(samples, b0, b1, b2, a0, a1, a2):
    b0, b1, b2, a1, a2 = b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0
    out = [0.0] * len(samples)
    x1 = x2 = y1 = y2 = 0.0
    for index, x in enumerate(samples):
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        out[index] = y
        x2, x1, y2, y1 = x1, x, y1, y
    return out


def _k_weight(samples, rate):
    # The two stages of ITU-R BS.1770 K-weighting, derived for any sample rate.
    gain_db, q, centre = 3.999843853973347, 0.7071752369554196, 1681.974450955533
    a = 10.0 ** (gain_db / 40.0)
    w0 = 2.0 * math.pi * centre / rate
    alpha = math.sin(w0) / (2.0 * q)
    cos_w0 = math.cos(w0)
    shelved = _biquad(samples,
                      a * ((a + 1) + (a - 1) * cos_w0 + 2 * math.sqrt(a) * alpha),
                      -2 * a * ((a - 1) + (a + 1) * cos_w0),
                      a * ((a + 1) + (a - 1) * cos_w0 - 2 * math.sqrt(a) * alpha),
                      (a + 1) - (a - 1) * cos_w0 + 2 * math.sqrt(a) * alpha,
                      2 * ((a - 1) - (a + 1) * cos_w0),
                      (a + 1) - (a - 1) * cos_w0 - 2 * math.sqrt(a) * alpha)
    q, centre = 0.5003270373238773, 38.13547087602444
    w0 = 2.0 * math.pi * centre / rate
    alpha = math.sin(w0) / (2.0 * q)
    cos_w0 = math.cos(w0)
    return _biquad(shelved, (1 + cos_w0) / 2, -(1 + cos_w0), (1 + cos_w0) / 2,
                   1 + alpha, -2 * cos_w0, 1 - alpha)


def loudness(rate, channels):
    """Integrated loudness in LUFS (BS.1770 gating); a sound shorter than a block is one block."""
    weighted = [_k_weight(channel, rate) for channel in channels]
    # The game plays a mono sound on both speakers, so it counts twice, as it will be heard.
    channel_weight = 2.0 if len(channels) == 1 else 1.0
    length = len(weighted[0])
    block, hop = int(0.4 * rate), int(0.1 * rate)
    starts = list(range(0, max(1, length - block + 1), hop)) if length >= block else [0]
    # Running sums of squares make each overlapping block's energy a subtraction.
    sums = [[0.0, *itertools.accumulate(v * v for v in channel)] for channel in weighted]
    energies = []
    for start in starts:
        end = min(length, start + block)
        energies.append(sum(channel_weight * (cum[end] - cum[start]) / max(1, end - start) for cum in sums))

    def to_lufs(energy):
        return -0.691 + 10.0 * math.log10(energy) if energy > 0 else -math.inf

    gated = [e for e in energies if to_lufs(e) > -70.0]
    if not gated:
        return -math.inf
    relative = to_lufs(sum(gated) / len(gated)) - 10.0
    gated = [e for e in gated if to_lufs(e) > relative]
    return to_lufs(sum(gated) / len(gated))


def trim_silence(channels, rate):
    """Cut silence from both ends: an effect must start at once, and a tail of nothing wastes memory."""
    top = peak(channels)
    if top <= 0.0:
        raise AssetError("the sound is silent")
    # The start is cut where the sound is within 40 dB of its peak, so even after the final gain
    # nothing before it is audible; the tail is kept down to 60 dB below the peak so it fades naturally.
    start_level, end_level = top * db_to_gain(-40.0), top * db_to_gain(SILENCE_DB)
    length = len(channels[0])
    start = next(i for i in range(length) if any(abs(channel[i]) >= start_level for channel in channels))
    end = next(i for i in range(length - 1, -1, -1) if any(abs(channel[i]) >= end_level for channel in channels)) + 1
    trimmed = [channel[start:end] for channel in channels]
    # Short fades keep both cuts from clicking; the one at the start is too short to hear as a gap.
    fade_in, fade_out = min(int(0.001 * rate), len(trimmed[0])), min(int(0.01 * rate), len(trimmed[0]))
    for channel in trimmed:
        for i in range(fade_in):
            channel[i] *= (i + 1) / (fade_in + 1)
        for i in range(fade_out):
            channel[len(channel) - 1 - i] *= i / fade_out
    return trimmed


def make_loop(channels, rate, crossfade_seconds):
    """Blend the end into the start so the sound repeats without a click or a gap."""
    length = len(channels[0])
    fade = int(crossfade_seconds * rate)
    if fade <= 0:
        return channels
    if 2 * fade >= length:
        raise AssetError("the loop's crossfade is longer than half the sound")
    looped = []
    for channel in channels:
        body = channel[:length - fade]
        for i in range(fade):
            # Equal-power weights keep noise-like loops from dipping in the middle of the blend.
            w = (i + 0.5) / fade
            body[i] = channel[i] * math.sin(0.5 * math.pi * w) + channel[length - fade + i] * math.cos(0.5 * math.pi * w)
        looped.append(body)
    return looped


def wrap_tail(channels, rate, loop_seconds):
    """Fold what rings on after the loop's end back onto its start, so a looping tune keeps its echo."""
    cut = round(loop_seconds * rate)
    looped = []
    for channel in channels:
        body = channel[:cut] + [0.0] * max(0, cut - len(channel))
        for i, value in enumerate(channel[cut:]):
            body[i % cut] += value
        looped.append(body)
    return looped


def finish(channels, rate, output, loudness_target):
    """Bring a sound to its loudness under the peak ceiling and encode it as the MP3 the game loads."""
    if not channels or not channels[0]:
        raise AssetError("the sound is empty")
    level = loudness(rate, channels)
    top = peak(channels)
    if top <= 0.0 or level == -math.inf:
        raise AssetError("the sound is silent")
    # Loud enough for its kind, but never louder than the peak ceiling allows.
    gain_db = min(loudness_target - level, PEAK_TARGET_DB - gain_to_db(top))
    with tempfile.TemporaryDirectory(prefix="gleamplate-sound-") as scratch:
        final_wav = os.path.join(scratch, "final.wav")
        encoded = os.path.join(scratch, "final.mp3")
        decoded = os.path.join(scratch, "decoded.wav")
        for _attempt in range(4):
            gain = db_to_gain(gain_db)
            write_wav(final_wav, rate, [[v * gain for v in channel] for channel in channels])
            run(["lame", "--quiet", "--noreplaygain", "-q", "2", "-V", "2", final_wav, encoded])
            run(["lame", "--quiet", "--decode", encoded, decoded])
            over = gain_to_db(peak(read_wav(decoded)[1])) - PEAK_CEILING_DB
            if over <= 0.0:
                install_file(encoded, output)
                return
            gain_db -= over + 0.3
        raise AssetError("the encoded sound keeps peaking above -1 dBFS")


def canonical(source_wav, scratch, channels, effects=()):
    """Convert any WAV sox reads to 16-bit at the game's rate, applying sox effects, peak at -3 dBFS."""
    target = os.path.join(scratch, "canonical.wav")
    # Headroom first, so that filters and pitch shifts cannot clip before the final normalising.
    run(["sox", source_wav, "-b", "16", "-e", "signed-integer", "-c", str(channels), target,
         "gain", "-6", *effects, "rate", "-v", str(RATE), "norm", "-3"], check_clipping=True)
    return read_wav(target)
