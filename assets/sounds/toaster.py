"""The toaster starts: the lever clunks down, then its clockwork timer ticks softly while the bread
toasts, about 7 s, fading just before the ready ding."""

import math

from synth import add_ping, seeded

LENGTH = 7.0


def _noise_burst(buffer, rate, rng, start, length, centre, level, damping=0.6):
    """A short burst of noise through a band around `centre`, for clicks and knocks."""
    first = round(start * rate)
    low = band = 0.0
    f = 2.0 * math.sin(math.pi * centre / rate)
    count = round(length * rate)
    for k in range(min(count, len(buffer) - first)):
        high = rng.uniform(-1.0, 1.0) - low - damping * band
        band += f * high
        low += f * band
        buffer[first + k] += level * math.exp(-5.0 * k / count) * band


def render(rate):
    buffer = [0.0] * round(LENGTH * rate)
    rng = seeded(71)
    # The lever: a click as it catches, a round spring "chunk" as it goes down, a latch as it holds.
    _noise_burst(buffer, rate, rng, 0.0, 0.012, 2200.0, 0.4)
    add_ping(buffer, rate, 0.004, 150.0, 0.05, 0.6, attack=0.003, glide=-30.0)
    add_ping(buffer, rate, 0.01, 410.0, 0.03, 0.35, attack=0.002, glide=-20.0)
    _noise_burst(buffer, rate, rng, 0.13, 0.01, 1700.0, 0.3)
    add_ping(buffer, rate, 0.13, 240.0, 0.03, 0.4, attack=0.002)
    # The timer: a soft tick and tock, four a second, from just after the lever, easing off at the end.
    tick = 0.35
    index = 0
    while tick < LENGTH - 0.3:
        fade = min(1.0, (LENGTH - 0.3 - tick) / 1.2)
        pitch = 2600.0 if index % 2 == 0 else 2150.0
        add_ping(buffer, rate, tick, pitch, 0.005, 0.3 * fade, attack=0.0005)
        add_ping(buffer, rate, tick, pitch * 0.37, 0.01, 0.22 * fade, attack=0.001)
        tick += 0.25
        index += 1
    # Under it, the element warming: a very quiet low hum that swells in and fades out.
    for i in range(round(0.2 * rate), len(buffer)):
        t = i / rate
        swell = min(1.0, (t - 0.2) / 0.8) * min(1.0, (LENGTH - t) / 1.0)
        buffer[i] += 0.07 * swell * (math.sin(2.0 * math.pi * 120.0 * t) + 0.3 * math.sin(2.0 * math.pi * 240.0 * t))
    return buffer
