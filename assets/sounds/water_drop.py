"""One drop of flavouring falls into the cream: a clear, round "plip" that rises as it lands, 0.2 s."""

from synth import add_ping


def render(rate):
    buffer = [0.0] * round(0.25 * rate)
    # The touch of the drop on the surface: a brief, soft tick.
    add_ping(buffer, rate, 0.0, 3100.0, 0.0015, 0.3, attack=0.0004)
    # The bubble it leaves rings and rises quickly in pitch: the sound every child knows as "drip".
    add_ping(buffer, rate, 0.001, 900.0, 0.022, 1.0, attack=0.002, glide=190.0)
    add_ping(buffer, rate, 0.001, 1800.0, 0.01, 0.15, attack=0.002, glide=190.0)
    return buffer
