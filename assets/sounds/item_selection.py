"""A cup jumps forward, chosen: a bright little marimba run of three notes going up, 0.5 s."""

from synth import add_ping, note_frequency

# C6, E6, G6 (semitones from A4): a major chord climbing, the sound of "this one!".
NOTES = [3 + 12, 7 + 12, 10 + 12]


def render(rate):
    buffer = [0.0] * round(0.6 * rate)
    for index, step in enumerate(NOTES):
        start = index * 0.065
        frequency = note_frequency(step)
        level = 0.8 + 0.1 * index
        # A marimba bar: a round fundamental and the bar's own fourth partial, short and woody.
        add_ping(buffer, rate, start, frequency, 0.11, level, attack=0.0015)
        add_ping(buffer, rate, start, frequency * 3.93, 0.025, 0.18 * level, attack=0.001)
        add_ping(buffer, rate, start, frequency / 2.0, 0.05, 0.2 * level, attack=0.002)
    return buffer
