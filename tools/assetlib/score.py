"""A small text score for the game's music, and the Standard MIDI File written from it.

    tempo 104                      # quarter notes a minute
    meter 4/4                      # bar lines are checked against it
    track lead program=73 volume=100 pan=70 reverb=50 legato=0.9
    track drums drums volume=70    # 'drums' puts the track on the percussion channel
    lead:  e5/8 g5 c6/4 r/4 (d5/8 e5)x2 | c5+e5+g5/1 |
    drums: n36/4 n42 n38 n42 |

A note is a pitch (c4 is middle C, f#3, bb4), a chord (c4+e4+g4), r for a rest, or nN for a MIDI note
number, followed by /N for a 1/N note ('.' dots it, '*K' makes it K times as long). Without /N a note is
as long as the one before it. vN sets the velocity of the notes after it. ( ... )xN repeats. '|' is a bar
line and must fall on one. Lines for the same track add up; every track must end up equally long.
"""

import re
import struct

TICKS_PER_QUARTER = 480
WHOLE = 4 * TICKS_PER_QUARTER
TAIL_SECONDS = 3.0     # time left after the last bar for reverb and releases to ring out
NOTE = re.compile(r"^([a-g])(#|b)?(-?[0-9])$")
DURATION = re.compile(r"^/([0-9]+)(\.*)(?:\*([0-9]+))?$")
TOKEN = re.compile(r"\(|\)(?:x[0-9]+)?|\||[^\s()|]+")
SEMITONES = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}
TRACK_OPTIONS = {"program", "volume", "pan", "reverb", "chorus", "legato", "channel"}


class ScoreError(Exception):
    """A mistake in a score, reported with its line."""


class Track:
    """One instrument's part: its settings and the notes as (start tick, length, pitches, velocity)."""

    def __init__(self, name, settings, drums):
        self.name = name
        self.settings = settings
        self.drums = drums
        self.notes = []
        self.position = 0
        self.length = WHOLE // 4
        self.velocity = 90


def _pitch(text, where):
    if text.startswith("n") and text[1:].isdigit():
        value = int(text[1:])
    else:
        match = NOTE.match(text)
        if not match:
            raise ScoreError(f"{where}: '{text}' is not a note")
        letter, accidental, octave = match.groups()
        value = 12 * (int(octave) + 1) + SEMITONES[letter] + {"#": 1, "b": -1, None: 0}[accidental]
    if not 0 <= value <= 127:
        raise ScoreError(f"{where}: '{text}' is outside the MIDI range")
    return value


def _duration(text, where):
    match = DURATION.match(text)
    if not match:
        raise ScoreError(f"{where}: '{text}' is not a length like /4, /8. or /1*2")
    division, dots, times = int(match.group(1)), len(match.group(2)), int(match.group(3) or 1)
    if division == 0 or WHOLE % division:
        raise ScoreError(f"{where}: a 1/{division} note does not fit the score's grid")
    ticks = part = WHOLE // division
    for _ in range(dots):
        part //= 2
        ticks += part
    return ticks * times


def _parse_group(tokens, index, where, closing):
    """Nested lists of tokens, with each '( ... )xN' expanded to N copies."""
    items = []
    while index < len(tokens):
        token = tokens[index]
        if token == "(":
            inner, index = _parse_group(tokens, index + 1, where, True)
            repeat = tokens[index - 1]
            items.extend(inner * (int(repeat[2:]) if len(repeat) > 1 else 1))
            continue
        if token.startswith(")"):
            if not closing:
                raise ScoreError(f"{where}: ')' without '('")
            return items, index + 1
        items.append(token)
        index += 1
    if closing:
        raise ScoreError(f"{where}: '(' is never closed")
    return items, index


def _play(track, tokens, where, bar_ticks):
    for token in tokens:
        if token == "|":
            if track.position % bar_ticks:
                short = bar_ticks - track.position % bar_ticks
                raise ScoreError(f"{where}: a bar of '{track.name}' is {short} ticks short")
            continue
        if re.fullmatch(r"v[0-9]+", token):
            track.velocity = min(127, int(token[1:]))
            continue
        body, slash, length = token.partition("/")
        if slash:
            track.length = _duration("/" + length, where)
        if body != "r":
            pitches = [_pitch(part, where) for part in body.split("+")]
            track.notes.append((track.position, track.length, pitches, track.velocity))
        track.position += track.length


def parse_score(text):
    """Read a score; returns (tempo, numerator, denominator, tracks)."""
    tempo, meter = 100.0, (4, 4)
    tracks = {}
    for number, line in enumerate(text.splitlines(), start=1):
        where = f"line {number}"
        # '#' also marks sharps inside notes, so a comment starts only at a line start or after a space.
        line = re.sub(r"(^|\s)#.*$", "", line).strip()
        if not line:
            continue
        head, _, rest = line.partition(" ")
        if head == "tempo":
            try:
                tempo = float(rest)
            except ValueError:
                raise ScoreError(f"{where}: tempo wants a number of quarter notes a minute") from None
        elif head == "meter":
            match = re.fullmatch(r"\s*([0-9]+)/(1|2|4|8|16)\s*", rest)
            if not match:
                raise ScoreError(f"{where}: meter wants something like 3/4")
            meter = (int(match.group(1)), int(match.group(2)))
        elif head == "track":
            fields = rest.split()
            if not fields:
                raise ScoreError(f"{where}: track needs a name")
            name, settings, drums = fields[0], {}, False
            for field in fields[1:]:
                if field == "drums":
                    drums = True
                    continue
                key, equals, value = field.partition("=")
                if not equals or key not in TRACK_OPTIONS:
                    raise ScoreError(f"{where}: unknown track setting '{field}'")
                try:
                    settings[key] = float(value) if key == "legato" else int(value)
                except ValueError:
                    raise ScoreError(f"{where}: {key} wants a number") from None
            if name in tracks:
                raise ScoreError(f"{where}: track '{name}' is declared twice")
            tracks[name] = Track(name, settings, drums)
        elif head.endswith(":") or ":" in line:
            name, _, notes = line.partition(":")
            name = name.strip()
            if name not in tracks:
                raise ScoreError(f"{where}: no track called '{name}'")
            tokens, _ = _parse_group(TOKEN.findall(notes), 0, where, False)
            _play(tracks[name], tokens, where, WHOLE * meter[0] // meter[1])
        else:
            raise ScoreError(f"{where}: cannot read '{line}'")
    if not tracks or not any(track.notes for track in tracks.values()):
        raise ScoreError("the score has no notes")
    lengths = {track.position for track in tracks.values()}
    if len(lengths) > 1:
        longest = max(tracks.values(), key=lambda t: t.position)
        shortest = min(tracks.values(), key=lambda t: t.position)
        raise ScoreError(f"track '{shortest.name}' is shorter than '{longest.name}'; every part must be as long")
    return tempo, meter[0], meter[1], list(tracks.values())


def _variable(value):
    """A MIDI variable-length quantity."""
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def _chunk(events, end_tick):
    """A track chunk from (tick, order, bytes) events, ending at end_tick."""
    data = bytearray()
    now = 0
    for tick, _order, message in sorted(events, key=lambda e: (e[0], e[1])):
        data += _variable(tick - now) + message
        now = tick
    data += _variable(max(0, end_tick - now)) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + bytes(data)


def score_to_midi(text):
    """Turn a score into a format 1 MIDI file; returns (bytes, length of the score in seconds)."""
    tempo, numerator, denominator, tracks = parse_score(text)
    length_ticks = tracks[0].position
    seconds_per_tick = 60.0 / tempo / TICKS_PER_QUARTER
    end_tick = length_ticks + round(TAIL_SECONDS / seconds_per_tick)
    micros = round(60_000_000 / tempo)
    conductor = [(0, 0, b"\xff\x51\x03" + micros.to_bytes(3, "big")),
                 (0, 0, bytes([0xFF, 0x58, 0x04, numerator, denominator.bit_length() - 1, 24, 8]))]
    chunks = [_chunk(conductor, end_tick)]
    free_channels = [c for c in range(16) if c != 9]
    for track in tracks:
        channel = 9 if track.drums else track.settings.get("channel", free_channels.pop(0))
        if not 0 <= channel <= 15:
            raise ScoreError(f"track '{track.name}' has no channel 0..15")
        name = track.name.encode("utf-8")
        events = [(0, 0, b"\xff\x03" + _variable(len(name)) + name)]
        if not track.drums:
            events.append((0, 1, bytes([0xC0 | channel, track.settings.get("program", 0) & 0x7F])))
        for controller, key, default in ((7, "volume", 100), (10, "pan", 64), (91, "reverb", 40), (93, "chorus", 0)):
            events.append((0, 2, bytes([0xB0 | channel, controller, min(127, track.settings.get(key, default))])))
        legato = track.settings.get("legato", 0.92)
        for start, length, pitches, velocity in track.notes:
            sounding = max(1, round(length * legato))
            for pitch in pitches:
                # Offs sort before ons at the same tick, so a repeated note is restruck cleanly.
                events.append((start, 4, bytes([0x90 | channel, pitch, max(1, velocity)])))
                events.append((start + sounding, 3, bytes([0x80 | channel, pitch, 0])))
        chunks.append(_chunk(events, end_tick))
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(chunks), TICKS_PER_QUARTER)
    return header + b"".join(chunks), length_ticks * seconds_per_tick
