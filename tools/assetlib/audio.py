"""Sound files: reading and writing WAV, measuring loudness, and finishing a sound as MP3."""

import itertools
import math
import os
import struct
import sys
import tempfile
import wave
from array import array

from .common import AssetError, install_file, run

RATE = 44100
PEAK_CEILING_DB = -1.0      # no built file may peak above this
PEAK_TARGET_DB = -1.5       # aim lower, because MP3 encoding adds a little overshoot
SILENCE_DB = -60.0          # below the peak by this much, a tail counts as silence
LIMIT_MAX_DB = 4.0          # the most a few sharp peaks may be held down so the rest reaches its loudness
LIMIT_LOOKAHEAD = 0.004     # seconds over which the limiter leans into a peak, so it never clips one
LIMIT_RELEASE = 0.06        # seconds in which it lets go again
LOOP_CONTEXT = 1152         # samples of a loop's other end encoded on each side of it (one MP3 frame)

# sox seeds its dither and its noise generators afresh on every run unless it is asked to repeat itself, and then
# every build changes sounds that nobody touched. Every sox the asset build starts reads its defaults from here.
if "-R" not in os.environ.get("SOX_OPTS", "").split():
    os.environ["SOX_OPTS"] = (os.environ.get("SOX_OPTS", "") + " -R").strip()


def db_to_gain(db):
    """Decibels to a linear factor."""
    return 10.0 ** (db / 20.0)


def gain_to_db(gain):
    """A linear factor to decibels."""
    return 20.0 * math.log10(gain) if gain > 0 else -math.inf


class Looped(list):
    """The channels of a sound that repeats, so that finish() encodes its join as seamless as the rest."""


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
        return Looped(channels)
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
    return Looped(looped)


def wrap_tail(channels, rate, loop_seconds):
    """Fold what rings on after the loop's end back onto its start, so a looping tune keeps its echo."""
    cut = round(loop_seconds * rate)
    looped = []
    for channel in channels:
        body = channel[:cut] + [0.0] * max(0, cut - len(channel))
        for i, value in enumerate(channel[cut:]):
            body[i % cut] += value
        looped.append(body)
    return Looped(looped)


def _running_min(values, width):
    """The smallest of each value and the width - 1 that follow it (a monotonic queue, so linear time)."""
    out = [0.0] * len(values)
    queue = []
    head = 0
    for index in range(len(values) + width - 1):
        if index < len(values):
            while len(queue) > head and values[queue[-1]] >= values[index]:
                queue.pop()
            queue.append(index)
        first = index - width + 1
        if first >= 0:
            while queue[head] < first:
                head += 1
            out[first] = values[queue[head]]
    return out


def limit(channels, rate, ceiling):
    """Hold the few peaks above `ceiling` down with a smooth, look-ahead gain, leaving the rest untouched.

    The gain leans in over LIMIT_LOOKAHEAD before a peak and lets go over LIMIT_RELEASE, so a thump keeps its
    shape instead of being clipped flat. The sound is limited as one round of a circle, so a loop's join stays
    smooth; a one-shot ends in its faded tail, where leaning towards its first peak changes nothing.
    """
    length = len(channels[0])
    need_gain = [1.0] * length
    for channel in channels:
        for i, value in enumerate(channel):
            if abs(value) > ceiling:
                need_gain[i] = min(need_gain[i], ceiling / abs(value))
    if min(need_gain) >= 1.0:
        return channels
    width = max(1, int(LIMIT_LOOKAHEAD * rate))
    # Three rounds, of which the middle one is kept: it sees the rounds before and after it.
    wanted = need_gain * 3 + [1.0] * width
    # The lowest gain needed anywhere in the next `width` samples, averaged over the last `width`: never above
    # what a sample needs, and ramping into it.
    lowest = _running_min(wanted, width)
    # `total` is the window's sum less `width`, as the window starts on unity gain.
    gains, total = [], 0.0
    for i, value in enumerate(lowest):
        total += value - (lowest[i - width] if i >= width else 1.0)
        gains.append(1.0 + total / width)
    release = 1.0 - math.exp(-1.0 / (LIMIT_RELEASE * rate))
    held = gains[0]
    for i, value in enumerate(gains):
        held = min(value, held + (1.0 - held) * release)
        gains[i] = held
    gains = gains[length:2 * length]
    return [[value * gain for value, gain in zip(channel, gains)] for channel in channels]


def _crc16(data):
    """The CRC the LAME tag keeps of itself (CRC-16 with the reflected polynomial 0xA001)."""
    crc = 0
    for byte in data:
        crc ^= byte
        for _bit in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def _lame_tag(data):
    """Where the first frame and its LAME tag start, or None when the file has no such tag."""
    if len(data) < 200 or data[0] != 0xFF or data[1] & 0xE0 != 0xE0:
        return None
    mpeg1, mono = (data[1] >> 3) & 3 == 3, data[3] >> 6 == 3
    info = 4 + ((17 if mono else 32) if mpeg1 else (9 if mono else 17))
    if data[info:info + 4] not in (b"Xing", b"Info"):
        return None
    flags = struct.unpack(">I", data[info + 4:info + 8])[0]
    # The frame and byte counts, the seek table and the quality come first, each only when its flag is set.
    tag = info + 8 + sum(size for bit, size in ((1, 4), (2, 4), (4, 100), (8, 4)) if flags & bit)
    return tag if data[tag:tag + 4] == b"LAME" and len(data) >= tag + 36 else None


def _hide_context(path, before, after):
    """Widen the encoder delay and padding in the LAME tag, so decoders drop the context around a loop.

    The game's decoder, like every gapless one, skips the delay and the padding that the tag names; the context
    was only there so that the encoder saw the loop's other end on each side. False when the tag cannot take it.
    """
    with open(path, "rb") as handle:
        data = bytearray(handle.read())
    tag = _lame_tag(data)
    if tag is None:
        return False
    packed = data[tag + 21:tag + 24]
    delay = (packed[0] << 4 | packed[1] >> 4) + before
    padding = ((packed[1] & 0x0F) << 8 | packed[2]) + after
    if delay > 0xFFF or padding > 0xFFF:
        return False
    data[tag + 21:tag + 24] = bytes([delay >> 4, (delay & 0x0F) << 4 | padding >> 8, padding & 0xFF])
    data[tag + 34:tag + 36] = struct.pack(">H", _crc16(bytes(data[:tag + 34])))
    with open(path, "wb") as handle:
        handle.write(data)
    return True


def _encode(channels, rate, gain, wav, mp3, loop):
    """Encode with lame; a loop is encoded with its other ends around it, so its join decodes without a tick."""
    length = len(channels[0])
    context = min(LOOP_CONTEXT, length) if loop else 0
    write_wav(wav, rate, [[v * gain for v in channel[length - context:] + channel + channel[:context]]
                          for channel in channels])
    run(["lame", "--quiet", "--noreplaygain", "-q", "2", "-V", "2", wav, mp3])
    if context and not _hide_context(mp3, context, context):
        # Without a tag to hide the context in, the plain loop is still better than a longer one.
        write_wav(wav, rate, [[v * gain for v in channel] for channel in channels])
        run(["lame", "--quiet", "--noreplaygain", "-q", "2", "-V", "2", wav, mp3])


def finish(channels, rate, output, loudness_target):
    """Bring a sound to its loudness under the peak ceiling and encode it as the MP3 the game loads."""
    if not channels or not channels[0]:
        raise AssetError("the sound is empty")
    loop = isinstance(channels, Looped)
    level = loudness(rate, channels)
    top = peak(channels)
    if top <= 0.0 or level == -math.inf:
        raise AssetError("the sound is silent")
    # Loud enough for its kind, but never louder than the peak ceiling allows.
    gain_db = min(loudness_target - level, PEAK_TARGET_DB - gain_to_db(top))
    if loudness_target - level > gain_db + 0.05:
        # A few sharp peaks would leave the whole sound too quiet: hold them down a little instead.
        allowed = gain_db + LIMIT_MAX_DB
        gain_db = min(loudness_target - level, allowed)
        for _round in range(4):
            gain = db_to_gain(gain_db)
            limited = limit([[v * gain for v in channel] for channel in channels], rate, db_to_gain(PEAK_TARGET_DB))
            # Holding the peaks down takes a little loudness too; measure again and make it up.
            short = loudness_target - loudness(rate, limited)
            if abs(short) < 0.05 or gain_db >= allowed:
                break
            gain_db = min(gain_db + short, allowed)
        channels, gain_db = limited, 0.0
    with tempfile.TemporaryDirectory(prefix="gleamplate-sound-") as scratch:
        final_wav = os.path.join(scratch, "final.wav")
        encoded = os.path.join(scratch, "final.mp3")
        decoded = os.path.join(scratch, "decoded.wav")
        for _attempt in range(4):
            _encode(channels, rate, db_to_gain(gain_db), final_wav, encoded, loop)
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
