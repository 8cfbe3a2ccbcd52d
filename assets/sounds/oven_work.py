"""The oven at work: a warm hum and the soft whirr of its fan, 3 s, looping for as long as it bakes.

Every part repeats exactly in one period (the hum's frequencies are whole multiples of 1/3 Hz, the
fan's sway fits the period), and the fan noise is faded across the join, so the loop has no seam.
"""

import math

from synth import seeded

PERIOD = 3.0


def render(rate):
    size = round(PERIOD * rate)
    rng = seeded(61)
    # The fan: low noise with a gentle sway, as its blades push warm air round.
    overlap = rate // 4
    low1 = low2 = 0.0
    a = 1.0 - math.exp(-2.0 * math.pi * 520.0 / rate)
    bed = []
    for _ in range(size + overlap):
        low1 += a * (rng.uniform(-1.0, 1.0) - low1)
        low2 += a * (low1 - low2)
        bed.append(low2)
    out = [0.0] * size
    for i in range(size):
        out[i] = bed[i] * (math.sin(0.5 * math.pi * i / overlap) if i < overlap else 1.0)
    for i in range(overlap):
        out[i] += bed[size + i] * math.cos(0.5 * math.pi * i / overlap)
    for i in range(size):
        t = i / rate
        sway = (1.0 + 0.18 * math.sin(2.0 * math.pi * 2.0 * t / PERIOD)
                + 0.08 * math.sin(2.0 * math.pi * 9.0 * t / PERIOD))
        # The heating element's hum: a soft low tone with two quiet overtones, never a buzz.
        hum = (0.16 * math.sin(2.0 * math.pi * 100.0 * t) + 0.05 * math.sin(2.0 * math.pi * 200.0 * t + 0.7)
               + 0.025 * math.sin(2.0 * math.pi * 300.0 * t + 1.9))
        out[i] = 2.4 * out[i] * sway + hum
    return out
