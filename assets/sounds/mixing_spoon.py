"""Stirring with the spoon: a gentle swish going round the bowl twice, 1.0 s, with a soft slosh."""

import math

from synth import add_ping, seeded, soften

LENGTH = 1.0


def render(rate):
    rng = seeded(161)
    buffer = [0.0] * round(LENGTH * rate)
    low = band = 0.0
    for i in range(len(buffer)):
        t = i / rate
        # Two turns of the spoon: the swish brightens as it sweeps across and darkens as it comes back.
        turn = math.sin(2.0 * math.pi * t / 0.5)
        centre = 850.0 + 450.0 * turn
        f = 2.0 * math.sin(math.pi * centre / rate)
        high = rng.uniform(-1.0, 1.0) - low - 0.8 * band
        band += f * high
        low += f * band
        envelope = (0.55 + 0.45 * abs(math.sin(2.0 * math.pi * t / 0.5 + 0.4))) * min(1.0, (LENGTH - t) / 0.25)
        buffer[i] = 0.6 * envelope * band
    # The liquid answers with a few lazy bubbles.
    for start in (0.18, 0.43, 0.66, 0.9):
        add_ping(buffer, rate, start + rng.uniform(0.0, 0.04), rng.uniform(260.0, 380.0), 0.02, 0.18,
                 attack=0.003, glide=90.0)
    return soften(buffer, rate, 3800.0)
