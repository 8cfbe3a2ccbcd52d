"""Something arrives: an airy "whoo" that swells up and settles as the thing lands in place, 0.7 s."""

import math

from synth import seeded, soften

LENGTH = 0.7


def render(rate):
    rng = seeded(111)
    buffer = []
    low = band = 0.0
    phase = 0.0
    for i in range(round(LENGTH * rate)):
        t = i / rate
        x = t / LENGTH
        # The air: noise whose band rises as the thing comes near, then falls back as it stops.
        centre = 450.0 + 1900.0 * math.sin(math.pi * min(1.0, x / 0.75)) ** 2 * (1.0 - 0.4 * x)
        f = 2.0 * math.sin(math.pi * centre / rate)
        high = rng.uniform(-1.0, 1.0) - low - 0.55 * band
        band += f * high
        low += f * band
        # Loudest a little before the middle; it begins already moving, so there is no silent lead-in.
        envelope = (0.35 + 0.65 * math.sin(math.pi * min(1.0, x / 0.42) * 0.5)) * (1.0 - x) ** 1.4
        # A faint rising tone gives the whoosh its friendly "whoo".
        phase += 2.0 * math.pi * (320.0 + 380.0 * math.sin(0.5 * math.pi * min(1.0, x / 0.5))) / rate
        buffer.append(envelope * (0.5 * band + 0.12 * math.sin(phase)))
    return soften(buffer, rate, 4500.0)
