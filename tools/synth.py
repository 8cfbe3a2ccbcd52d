"""Small building blocks for .py sound recipes (standard library only).

A recipe imports what it needs from here and defines render(rate), returning a list of samples in
-1..1 (mono) or a (left, right) pair; the asset build normalises, trims and encodes the result.
"""

import math
import random


def silence(seconds, rate):
    """A buffer of zeros to mix partials into."""
    return [0.0] * max(1, round(seconds * rate))


def add_ping(buffer, rate, start, frequency, decay, level=1.0, attack=0.002, glide=0.0):
    """Mix in a sine that strikes at `start` and dies away with time constant `decay` seconds.

    `glide` bends the pitch by that many semitones a second, for a rising or falling ping.
    """
    first = max(0, round(start * rate))
    length = min(len(buffer) - first, round(decay * 7.0 * rate))
    phase = 0.0
    for i in range(max(0, length)):
        t = i / rate
        envelope = min(1.0, t / attack) * math.exp(-t / decay) if attack > 0 else math.exp(-t / decay)
        phase += 2.0 * math.pi * frequency * (2.0 ** (glide * t / 12.0)) / rate
        buffer[first + i] += level * envelope * math.sin(phase)
    return buffer


def soften(buffer, rate, cutoff, loop=False):
    """Two gentle low-pass poles: noise keeps its texture but loses the hiss that makes it harsh.

    For a loop the poles are first primed on its last moments, so the start is filtered as if the end
    had just played, and the join stays seamless."""
    a = 1.0 - math.exp(-2.0 * math.pi * cutoff / rate)
    first = second = 0.0
    if loop:
        for value in buffer[-rate // 20:]:
            first += a * (value - first)
            second += a * (first - second)
    for i, value in enumerate(buffer):
        first += a * (value - first)
        second += a * (first - second)
        buffer[i] = second
    return buffer


def note_frequency(semitones_from_a4):
    """Equal-tempered frequency of a note counted in semitones from A4 (440 Hz)."""
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


def seeded(seed):
    """A random generator with a fixed seed, so a recipe sounds the same on every build."""
    return random.Random(seed)
