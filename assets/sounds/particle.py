"""Particle burst: a sparkly shimmer of about 0.8 s, like a sprinkle of tiny bells."""

from synth import add_ping, note_frequency, seeded, silence

LENGTH = 0.8
# Pentatonic notes from A5 up two octaves, so any random handful sounds sweet together.
STEPS = [12, 14, 16, 19, 21, 24, 26, 28, 31, 33, 36]


def render(rate):
    buffer = silence(LENGTH, rate)
    rng = seeded(7)
    # The first ping starts at 0 so the effect answers at once; the rest thin out towards the end.
    times = [0.0] + sorted(rng.uniform(0.0, 0.55) ** 1.3 for _ in range(26))
    for index, start in enumerate(times):
        # Pitches drift upwards through the burst, which reads as "sparkle" rather than "clatter".
        lift = int(index / len(times) * 4)
        step = STEPS[min(len(STEPS) - 1, rng.randrange(0, 7) + lift)]
        frequency = note_frequency(step)
        level = 0.55 * (1.0 - 0.6 * start / 0.55) * rng.uniform(0.6, 1.0)
        decay = rng.uniform(0.05, 0.11)
        add_ping(buffer, rate, start, frequency, decay, level)
        # A quiet octave above gives each ping a glassy edge.
        add_ping(buffer, rate, start, frequency * 2.0, decay * 0.5, level * 0.25)
    # A slow fade over the last third lets the shimmer settle instead of stopping.
    fade_start = int(0.55 * rate)
    for i in range(fade_start, len(buffer)):
        buffer[i] *= 1.0 - (i - fade_start) / (len(buffer) - fade_start)
    return buffer
