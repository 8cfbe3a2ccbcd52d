"""A panel pops up: a short rising swish that ends in a round, bubbly "pop", 0.35 s."""

import math

from synth import add_ping, seeded, soften


def render(rate):
    rng = seeded(131)
    buffer = [0.0] * round(0.4 * rate)
    low = band = 0.0
    swish = round(0.14 * rate)
    for i in range(swish):
        x = i / swish
        f = 2.0 * math.sin(math.pi * (700.0 + 2600.0 * x * x) / rate)
        high = rng.uniform(-1.0, 1.0) - low - 0.6 * band
        band += f * high
        low += f * band
        buffer[i] += (0.75 + 0.25 * x) * (1.0 - 0.3 * x) * 0.45 * band
    # The pop: a quick upward bloop, like a bubble opening, with a quieter echo of it an octave up.
    add_ping(buffer, rate, 0.11, 520.0, 0.035, 1.0, attack=0.002, glide=110.0)
    add_ping(buffer, rate, 0.115, 1040.0, 0.02, 0.3, attack=0.001, glide=110.0)
    return soften(buffer, rate, 6000.0)
