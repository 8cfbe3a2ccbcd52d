"""Cream or a soft topping going in: slow, thick dollops, "glop ... glop", over a creamy hush; 2.3 s, looping.

Sparser, lower and softer than the pours. The loop is made here, on a circle of one period.
"""

import math

from synth import add_ping, seeded, soften

PERIOD = 2.3


def render(rate):
    size = round(PERIOD * rate)
    rng = seeded(41)
    strip = [0.0] * (size + rate)
    # Six dollops a round, each a low "glop" that bends up as it settles, with a wet edge of noise.
    for index in range(6):
        start = index * PERIOD / 6.0 + rng.uniform(0.0, 0.06)
        base = rng.uniform(95.0, 135.0)
        add_ping(strip, rate, start, base, 0.075, 1.0, attack=0.008, glide=55.0)
        add_ping(strip, rate, start + 0.01, base * 2.02, 0.04, 0.3, attack=0.006, glide=70.0)
        first = round(start * rate)
        low = 0.0
        a = 1.0 - math.exp(-2.0 * math.pi * 700.0 / rate)
        for k in range(round(0.09 * rate)):
            low += a * (rng.uniform(-1.0, 1.0) - low)
            envelope = min(1.0, k / (0.006 * rate)) * math.exp(-k / (0.025 * rate))
            strip[first + k] += 0.9 * envelope * low
        # A little sticky bubble or two after each dollop.
        for _ in range(2):
            add_ping(strip, rate, start + rng.uniform(0.08, 0.25), rng.uniform(220.0, 380.0), 0.02, 0.25,
                     attack=0.002, glide=110.0)
    # Softened before folding, so the filter runs through the join like any other moment.
    soften(strip, rate, 2500.0)
    out = strip[:size]
    for i in range(size, len(strip)):
        out[i % size] += strip[i]
    # The creamy hush under the dollops, faded across the join.
    overlap = rate // 5
    low1 = low2 = 0.0
    a = 1.0 - math.exp(-2.0 * math.pi * 260.0 / rate)
    bed = []
    for _ in range(size + overlap):
        low1 += a * (rng.uniform(-1.0, 1.0) - low1)
        low2 += a * (low1 - low2)
        bed.append(1.1 * low2)
    for i in range(size):
        out[i] += bed[i] * (math.sin(0.5 * math.pi * i / overlap) if i < overlap else 1.0)
    for i in range(overlap):
        out[i] += bed[size + i] * math.cos(0.5 * math.pi * i / overlap)
    return out
