"""A thick pour (chocolate, batter): a low stream with round bubbles burbling up, 2.8 s, looping.

The loop is made here: every layer is laid on a circle of one period, so the end runs into the start.
"""

import math

from synth import add_ping, seeded

PERIOD = 2.8


def render(rate):
    size = round(PERIOD * rate)
    rng = seeded(21)
    # Bubbles are rendered on a longer strip and folded back, so one that rings past the end
    # finishes at the start, as it would in the next round of the loop.
    strip = [0.0] * (size + rate)
    t = 0.0
    while t < PERIOD:
        frequency = rng.uniform(170.0, 480.0)
        # Bigger bubbles are lower, louder and slower; all of them rise in pitch as they burst.
        size_factor = (480.0 - frequency) / 310.0
        add_ping(strip, rate, t, frequency, 0.018 + 0.03 * size_factor, 0.35 + 0.5 * size_factor,
                 attack=0.003, glide=90.0 + rng.uniform(0.0, 60.0))
        t += rng.expovariate(16.0)
    # Now and then a deep glug, where the stream folds over itself.
    for start in (0.05, 0.72, 1.46, 2.15):
        add_ping(strip, rate, start + rng.uniform(0.0, 0.08), rng.uniform(105.0, 135.0), 0.07, 1.0,
                 attack=0.006, glide=40.0)
    out = strip[:size]
    for i in range(size, len(strip)):
        out[i % size] += strip[i]
    # The stream itself: dark rumbling noise, faded across the join so it loops without a seam.
    bed = []
    low1 = low2 = 0.0
    a = 1.0 - math.exp(-2.0 * math.pi * 380.0 / rate)
    overlap = rate // 5
    for _ in range(size + overlap):
        low1 += a * (rng.uniform(-1.0, 1.0) - low1)
        low2 += a * (low1 - low2)
        bed.append(2.2 * low2)
    for i in range(size):
        weight = math.sin(0.5 * math.pi * i / overlap) if i < overlap else 1.0
        out[i] += bed[i] * weight
    for i in range(overlap):
        out[i] += bed[size + i] * math.cos(0.5 * math.pi * i / overlap)
    # The pour thins for a moment where the loop joins, like a breath in the stream.
    for i in range(size):
        t = i / rate
        from_seam = min(t, PERIOD - t)
        out[i] *= 1.0 - 0.5 * math.exp(-(from_seam / 0.12) ** 2)
    return out
