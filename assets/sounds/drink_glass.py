"""Drinking from the glass: gentle "gulp ... gulp" with a little slurp between, 1.6 s, looping.

Each gulp is a soft falling thump in the throat followed by the drink moving; the loop is made here,
on a circle of one period, and it starts on a gulp so it answers the touch at once.
"""

import math

from synth import add_ping, seeded, soften

PERIOD = 1.6


def render(rate):
    size = round(PERIOD * rate)
    rng = seeded(51)
    strip = [0.0] * (size + rate)
    for start in (0.0, PERIOD / 2.0):
        # The gulp: a round, falling "glk", its click softened.
        add_ping(strip, rate, start, 300.0, 0.045, 0.5, attack=0.004, glide=-70.0)
        add_ping(strip, rate, start + 0.004, 620.0, 0.018, 0.25, attack=0.002, glide=-60.0)
        # The drink moving after it: a short band of noise rising like a swallow.
        first = round((start + 0.08) * rate)
        low = band = 0.0
        for k in range(round(0.22 * rate)):
            t = k / rate
            f = 2.0 * math.sin(math.pi * (420.0 + 900.0 * t) / rate)
            high = rng.uniform(-1.0, 1.0) - low - 0.35 * band
            band += f * high
            low += f * band
            envelope = math.sin(math.pi * t / 0.22) ** 2
            strip[first + k] += 0.16 * envelope * band
        # A small slurp bubble before the next gulp.
        add_ping(strip, rate, start + 0.42 + rng.uniform(0.0, 0.05), rng.uniform(480.0, 560.0), 0.025, 0.3,
                 attack=0.003, glide=150.0)
    # Softened before folding, so the filter runs through the join like any other moment.
    soften(strip, rate, 3000.0)
    out = strip[:size]
    for i in range(size, len(strip)):
        out[i % size] += strip[i]
    return out
