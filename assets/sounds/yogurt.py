"""Stirring something thick and creamy: four soft, sticky squishes, one for each squash of the wobbling
bowl, 1.2 s."""

import math

from synth import add_ping, seeded, soften

STEP = 0.3


def render(rate):
    rng = seeded(171)
    buffer = [0.0] * round((4 * STEP + 0.1) * rate)
    for index in range(4):
        first = round(index * STEP * rate)
        count = round(0.26 * rate)
        low = band = 0.0
        for k in range(count):
            x = k / count
            # A squish: a wet band of noise that opens from dull to a little brighter, like a mouth saying "wsh".
            centre = 260.0 + 520.0 * x * (1.0 - 0.5 * x) + 60.0 * index
            f = 2.0 * math.sin(math.pi * centre / rate)
            high = rng.uniform(-1.0, 1.0) - low - 0.3 * band
            band += f * high
            low += f * band
            envelope = min(1.0, x / 0.08 + (0.4 if index == 0 else 0.0)) * (1.0 - x) ** 1.5
            buffer[first + k] += 0.22 * envelope * band
        # Thick cream lets go of the spoon with a small, sticky pop.
        add_ping(buffer, rate, index * STEP + rng.uniform(0.12, 0.2), rng.uniform(380.0, 520.0), 0.018, 0.35,
                 attack=0.002, glide=140.0)
    return soften(buffer, rate, 3000.0)
