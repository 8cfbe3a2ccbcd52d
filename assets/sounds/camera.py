"""Taking the photo: a soft shutter "ch-chk", two little clicks with a whirr between, 0.35 s."""

import math

from synth import add_ping, seeded, soften


def _click(buffer, rate, rng, start, centre, level, length):
    first = round(start * rate)
    low = band = 0.0
    f = 2.0 * math.sin(math.pi * centre / rate)
    count = round(length * rate)
    for k in range(count):
        high = rng.uniform(-1.0, 1.0) - low - 0.7 * band
        band += f * high
        low += f * band
        buffer[first + k] += level * math.exp(-5.0 * k / count) * band


def render(rate):
    buffer = [0.0] * round(0.38 * rate)
    rng = seeded(151)
    # The shutter opens ...
    _click(buffer, rate, rng, 0.0, 3200.0, 1.0, 0.018)
    add_ping(buffer, rate, 0.0, 700.0, 0.01, 0.4, attack=0.0005)
    # ... a short whirr of the little motor ...
    for k in range(round(0.07 * rate)):
        t = k / rate
        i = round(0.02 * rate) + k
        buffer[i] += 0.08 * math.sin(math.pi * t / 0.07) * math.sin(2.0 * math.pi * 1500.0 * t) * (
            0.6 + 0.4 * math.sin(2.0 * math.pi * 95.0 * t))
    # ... and closes, a touch lower and softer.
    _click(buffer, rate, rng, 0.1, 2400.0, 0.75, 0.022)
    add_ping(buffer, rate, 0.1, 520.0, 0.015, 0.35, attack=0.0005)
    return soften(buffer, rate, 7000.0)
