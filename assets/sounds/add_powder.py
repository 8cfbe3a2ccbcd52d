"""Powder pouring from a bag: a soft, sandy hiss of 2.2 s that loops while the bag is tipped.

The loop is made here: everything is laid on a circle of one period, so the end runs straight into
the start and the manifest asks for no extra crossfade.
"""

import math

from synth import seeded, soften

PERIOD = 2.2


def render(rate):
    size = round(PERIOD * rate)
    rng = seeded(11)
    out = [0.0] * size
    # The hiss: white noise, thinned at both ends of the spectrum so it is a soft "shhh", not a sizzle.
    low = high_state = previous = 0.0
    lowpass = 1.0 - math.exp(-2.0 * math.pi * 5200.0 / rate)
    highpass = math.exp(-2.0 * math.pi * 900.0 / rate)
    bed = []
    for _ in range(size + rate // 5):
        x = rng.uniform(-1.0, 1.0)
        high_state = highpass * (high_state + x - previous)
        previous = x
        low += lowpass * (high_state - low)
        bed.append(low)
    # The extra fifth of a second is faded across the start of the circle, so the noise joins unseen.
    overlap = len(bed) - size
    for i in range(size):
        out[i] = bed[i] * (math.sin(0.5 * math.pi * i / overlap) if i < overlap else 1.0)
    for i in range(overlap):
        out[i] += bed[size + i] * math.cos(0.5 * math.pi * i / overlap)
    # Grains: hundreds of tiny ticks, as each pinch of powder lands.
    for _ in range(int(260 * PERIOD)):
        start = rng.randrange(size)
        level = rng.uniform(0.05, 0.35)
        decay = rng.uniform(0.0006, 0.0018) * rate
        for k in range(int(decay * 5)):
            out[(start + k) % size] += level * math.exp(-k / decay) * rng.uniform(-1.0, 1.0)
    # The hand shakes the bag five times a second, and the stream thins a little where the loop joins.
    for i in range(size):
        t = i / rate
        shake = 0.8 + 0.2 * math.sin(2.0 * math.pi * 5.0 * t)
        from_seam = min(t, PERIOD - t)
        seam = 1.0 - 0.45 * math.exp(-(from_seam / 0.12) ** 2)
        out[i] *= shake * seam
    return soften(out, rate, 4200.0, loop=True)
