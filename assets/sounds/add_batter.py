"""A dollop of batter or spread goes in: a heavy, wet "splodge" that settles with a few slow bubbles, 0.8 s."""

import math

from synth import add_ping, seeded, soften


def render(rate):
    rng = seeded(191)
    buffer = [0.0] * round(0.85 * rate)
    # The splodge: a thick burst of dark noise with a low body under it.
    low1 = low2 = 0.0
    a = 1.0 - math.exp(-2.0 * math.pi * 600.0 / rate)
    count = round(0.2 * rate)
    for k in range(count):
        low1 += a * (rng.uniform(-1.0, 1.0) - low1)
        low2 += a * (low1 - low2)
        envelope = min(1.0, k / (0.004 * rate)) * math.exp(-k / (0.05 * rate))
        buffer[k] += 1.5 * envelope * low2
    add_ping(buffer, rate, 0.0, 85.0, 0.07, 0.6, attack=0.005, glide=25.0)
    add_ping(buffer, rate, 0.01, 190.0, 0.05, 0.45, attack=0.004, glide=45.0)
    # As it settles, the batter squeezes out a few slow, sticky bubbles.
    for start, pitch in ((0.22, 240.0), (0.36, 300.0), (0.5, 270.0), (0.63, 340.0)):
        add_ping(buffer, rate, start + rng.uniform(0.0, 0.03), pitch, 0.025, 0.3, attack=0.003, glide=120.0)
    return soften(buffer, rate, 4000.0)
