"""Milk or water poured from a jug: a bright, splashing stream with small bubbles, 2.5 s, looping.

Lighter and quicker than the thick pour: a higher, airy stream and many small, short bubbles. The loop
is made here, on a circle of one period, so the end runs into the start.
"""

import math

from synth import add_ping, seeded, soften

PERIOD = 2.5


def _fold(strip, size):
    out = strip[:size]
    for i in range(size, len(strip)):
        out[i % size] += strip[i]
    return out


def render(rate):
    size = round(PERIOD * rate)
    rng = seeded(31)
    strip = [0.0] * (size + rate // 2)
    t = 0.0
    while t < PERIOD:
        frequency = rng.uniform(650.0, 1900.0)
        add_ping(strip, rate, t, frequency, rng.uniform(0.006, 0.016), rng.uniform(0.15, 0.45),
                 attack=0.0015, glide=rng.uniform(120.0, 260.0))
        t += rng.expovariate(45.0)
    out = _fold(strip, size)
    # The stream: noise through a gently wandering band around 1 kHz, the sound of water hitting water.
    overlap = rate // 5
    low = band = 0.0
    bed = []
    for i in range(size + overlap):
        t = i / rate
        centre = (1100.0 + 250.0 * math.sin(2.0 * math.pi * 3.0 * t / PERIOD)
                  + 120.0 * math.sin(2.0 * math.pi * 18.0 * t / PERIOD))
        f = 2.0 * math.sin(math.pi * centre / rate)
        high = rng.uniform(-1.0, 1.0) - low - 1.1 * band
        band += f * high
        low += f * band
        bed.append(0.55 * band)
    for i in range(size):
        out[i] += bed[i] * (math.sin(0.5 * math.pi * i / overlap) if i < overlap else 1.0)
    for i in range(overlap):
        out[i] += bed[size + i] * math.cos(0.5 * math.pi * i / overlap)
    # A soft dip where the loop joins, like the jug's stream catching its breath.
    for i in range(size):
        t = i / rate
        from_seam = min(t, PERIOD - t)
        out[i] *= 1.0 - 0.45 * math.exp(-(from_seam / 0.1) ** 2)
    return soften(out, rate, 4500.0, loop=True)
