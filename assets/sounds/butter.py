"""The butter tips off the plate into the bowl: a brief smooth slip, then a soft "thup", 0.45 s."""

import math

from synth import add_ping, seeded, soften


def render(rate):
    rng = seeded(181)
    buffer = [0.0] * round(0.5 * rate)
    # The slip: a quiet, smooth rub as the butter tips over the edge; short, as the game plays it at the tip.
    low = band = 0.0
    f = 2.0 * math.sin(math.pi * 1300.0 / rate)
    slide = round(0.1 * rate)
    for k in range(slide):
        x = k / slide
        high = rng.uniform(-1.0, 1.0) - low - 0.7 * band
        band += f * high
        low += f * band
        buffer[k] += (0.7 + 0.3 * x) * 0.35 * band
    # The landing: a soft, fatty "thup", low and short, with a tiny wet edge.
    add_ping(buffer, rate, 0.08, 140.0, 0.05, 1.0, attack=0.004, glide=30.0)
    add_ping(buffer, rate, 0.085, 300.0, 0.025, 0.3, attack=0.003, glide=60.0)
    first = round(0.08 * rate)
    low = 0.0
    a = 1.0 - math.exp(-2.0 * math.pi * 900.0 / rate)
    for k in range(round(0.06 * rate)):
        low += a * (rng.uniform(-1.0, 1.0) - low)
        buffer[first + k] += 0.8 * math.exp(-k / (0.012 * rate)) * low
    return soften(buffer, rate, 3500.0)
