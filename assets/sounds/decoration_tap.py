"""A decoration is stamped on the drink: a soft "blip" like a sticker pressed on, and a tiny twinkle, 0.3 s."""

from synth import add_ping


def render(rate):
    buffer = [0.0] * round(0.35 * rate)
    # The press: a round mouth-pop that jumps up in pitch.
    add_ping(buffer, rate, 0.0, 330.0, 0.03, 1.0, attack=0.0015, glide=120.0)
    add_ping(buffer, rate, 0.0, 165.0, 0.02, 0.35, attack=0.0015, glide=80.0)
    # The twinkle as it sticks: two little bells a fourth apart.
    add_ping(buffer, rate, 0.035, 2093.0, 0.05, 0.28, attack=0.001)
    add_ping(buffer, rate, 0.075, 2793.8, 0.06, 0.22, attack=0.001)
    return buffer
