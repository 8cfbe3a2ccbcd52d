"""The knife goes down through toast: a crisp, crackling crunch for most of a second, then a soft knock
as the blade meets the board; 1.0 s, the time the knife takes to cut."""

import math

from synth import add_ping, seeded

LENGTH = 1.0


def _crackle(buffer, rate, rng, start, centre, level, length):
    """One crumb of crust breaking: a tiny burst of band-passed noise with a sharp front."""
    first = round(start * rate)
    low = band = 0.0
    f = 2.0 * math.sin(math.pi * centre / rate)
    count = round(length * rate)
    for k in range(min(count, len(buffer) - first)):
        high = rng.uniform(-1.0, 1.0) - low - 0.9 * band
        band += f * high
        low += f * band
        buffer[first + k] += level * math.exp(-4.0 * k / count) * band


def render(rate):
    buffer = [0.0] * round((LENGTH + 0.15) * rate)
    rng = seeded(91)
    # The crust gives first, loudest, then the soft crumb underneath crackles more quietly.
    t = 0.0
    while t < 0.85:
        density = 1.0 - 0.7 * t / 0.85
        level = rng.uniform(0.45, 0.8) * (0.55 + 0.45 * density)
        _crackle(buffer, rate, rng, t, rng.uniform(1300.0, 3800.0), level, rng.uniform(0.004, 0.014))
        # Crunches come in little clusters, as a blade saws through crumbs.
        t += rng.expovariate(70.0 * density)
    # The blade's drag: a quiet, dry rasp under the crackles.
    for i in range(round(0.85 * rate)):
        envelope = math.sin(math.pi * i / (0.85 * rate)) * 0.08
        buffer[i] += envelope * rng.uniform(-1.0, 1.0)
    # The knock on the chopping board: round and wooden, not a clang.
    add_ping(buffer, rate, 0.9, 210.0, 0.035, 0.22, attack=0.002, glide=-8.0)
    add_ping(buffer, rate, 0.9, 530.0, 0.018, 0.08, attack=0.001)
    # Soften the edges so the crunch is crisp but never harsh.
    a = 1.0 - math.exp(-2.0 * math.pi * 5000.0 / rate)
    first = second = 0.0
    for i, value in enumerate(buffer):
        first += a * (value - first)
        second += a * (first - second)
        buffer[i] = second
    return buffer
