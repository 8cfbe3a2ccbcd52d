"""The oven door swings and meets its frame: a soft "thunk" with a small latch click, 0.4 s.

The same sound opens and closes the door, so it is the meeting of door and frame rather than a slam.
"""

import math

from synth import add_ping, seeded


def render(rate):
    buffer = [0.0] * round(0.45 * rate)
    rng = seeded(81)
    # The body of the door: a low, padded thump.
    add_ping(buffer, rate, 0.0, 95.0, 0.06, 1.0, attack=0.003, glide=-12.0)
    low = 0.0
    a = 1.0 - math.exp(-2.0 * math.pi * 500.0 / rate)
    for k in range(round(0.05 * rate)):
        low += a * (rng.uniform(-1.0, 1.0) - low)
        buffer[k] += 1.4 * math.exp(-k / (0.012 * rate)) * low * min(1.0, k / (0.002 * rate))
    # The latch a moment later, and the faint ring of the metal door.
    first = round(0.035 * rate)
    low = band = 0.0
    f = 2.0 * math.sin(math.pi * 1900.0 / rate)
    for k in range(round(0.008 * rate)):
        high = rng.uniform(-1.0, 1.0) - low - 0.5 * band
        band += f * high
        low += f * band
        buffer[first + k] += 0.35 * math.exp(-k / (0.002 * rate)) * band
    add_ping(buffer, rate, 0.035, 780.0, 0.07, 0.08, attack=0.001)
    add_ping(buffer, rate, 0.035, 1290.0, 0.05, 0.05, attack=0.001)
    return buffer
