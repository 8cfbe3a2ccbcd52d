"""A bite of toast or a sip-and-bite of treat: a short crunch at the front and a soft munch after it,
0.45 s, crunchy but soft."""

import math

from synth import add_ping, seeded, soften


def render(rate):
    buffer = [0.0] * round(0.5 * rate)
    rng = seeded(101)
    # The teeth meet: a quick cluster of crunchy bits, lower and rounder than the knife's.
    t = 0.0
    while t < 0.14:
        first = round(t * rate)
        low = band = 0.0
        f = 2.0 * math.sin(math.pi * rng.uniform(900.0, 2600.0) / rate)
        count = round(rng.uniform(0.005, 0.016) * rate)
        level = rng.uniform(0.4, 1.0) * (1.0 - 0.5 * t / 0.14)
        for k in range(count):
            high = rng.uniform(-1.0, 1.0) - low - 0.8 * band
            band += f * high
            low += f * band
            buffer[first + k] += level * math.exp(-4.0 * k / count) * band
        t += rng.expovariate(110.0)
    # The munch: a soft, closed-mouth "mm" of low noise shaped like a chew.
    first = round(0.12 * rate)
    low1 = low2 = 0.0
    a = 1.0 - math.exp(-2.0 * math.pi * 450.0 / rate)
    count = round(0.3 * rate)
    for k in range(count):
        low1 += a * (rng.uniform(-1.0, 1.0) - low1)
        low2 += a * (low1 - low2)
        envelope = math.sin(math.pi * k / count) ** 1.5
        buffer[first + k] += 2.0 * envelope * low2
    # The bite itself, a tiny round "tk" at the very start, so the sound answers the tap at once.
    add_ping(buffer, rate, 0.0, 520.0, 0.012, 0.6, attack=0.0008, glide=-40.0)
    return soften(buffer, rate, 4200.0)
