"""The oven's ding: one bright, round bell strike that rings out for about 1.6 s."""

from synth import add_ping

PARTIALS = [
    # ratio to the strike note, level, time constant (s): the stretched partials of a small bell
    (1.0, 1.0, 0.42),
    (2.0, 0.32, 0.26),
    (2.76, 0.22, 0.18),
    (5.4, 0.08, 0.07),
    (8.93, 0.03, 0.04),
]


def render(rate):
    buffer = [0.0] * round(1.8 * rate)
    note = 1318.5  # E6: bright enough to be heard over the music, not piercing
    for ratio, level, decay in PARTIALS:
        add_ping(buffer, rate, 0.0, note * ratio, decay, level, attack=0.001)
    # A twin a hair sharper makes the ring shimmer gently, as a real bell does.
    add_ping(buffer, rate, 0.0, note * 1.0035, 0.5, 0.35, attack=0.001)
    # A soft low "tong" under the strike gives it body.
    add_ping(buffer, rate, 0.0, note / 2.0, 0.12, 0.25, attack=0.001)
    return buffer
