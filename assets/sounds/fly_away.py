"""A bowl flies off the table: a quick swoosh that falls in pitch as it zooms away, with a light slide
whistle riding on it; 0.9 s, the time of the flight."""

import math

from synth import seeded, soften

LENGTH = 0.9


def render(rate):
    rng = seeded(121)
    buffer = []
    low = band = 0.0
    phase = 0.0
    for i in range(round(LENGTH * rate)):
        t = i / rate
        x = t / LENGTH
        # Going away, the air's band and the whistle fall, the way a passing sound drops.
        centre = 2600.0 * (1.0 - x) ** 1.6 + 380.0
        f = 2.0 * math.sin(math.pi * centre / rate)
        high = rng.uniform(-1.0, 1.0) - low - 0.7 * band
        band += f * high
        low += f * band
        envelope = min(1.0, 0.4 + x / 0.12) * (1.0 - x) ** 1.8
        phase += 2.0 * math.pi * (1250.0 * (1.0 - 0.55 * x)) / rate
        whistle = math.sin(phase + 0.8 * math.sin(2.0 * math.pi * 11.0 * t))
        buffer.append(envelope * (0.55 * band + 0.1 * whistle))
    return soften(buffer, rate, 5000.0)
