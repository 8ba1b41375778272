#!/usr/bin/env python3
"""Makes the app's background music (bg.mp3): a cheerful piece of about 80 seconds in C major,
a plucked melody over a bass line and soft chords, 32 bars at 96 beats a minute in four phrases
(A A' B A), ending on the home chord so that it loops without a seam. Made with sox and lame
in a few runs, so the build stays quick.

    make_music.py OUT.mp3
"""

import os
import random
import subprocess
import sys
import tempfile

BEAT = 60.0 / 96
EIGHTH = BEAT / 2
# Semitones from C4 for the notes used.
NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
CHORDS = {  # root, then the chord's tones as semitones from C4
    "C": (-24, [0, 4, 7]), "G": (-17, [7, 11, 14]), "Am": (-15, [9, 12, 16]), "F": (-19, [5, 9, 12]),
    "Dm": (-22, [2, 5, 9]), "Em": (-20, [4, 7, 11]),
}
PROGRESSIONS = {
    "A": ["C", "G", "Am", "F", "C", "F", "G", "C"],
    "B": ["Am", "Em", "F", "C", "Dm", "G", "Em", "Am"],
}
FORM = ["A", "A", "B", "A"]
PENTATONIC = [0, 2, 4, 7, 9, 12, 14, 16]


def freq(semitones):
    return 261.6256 * 2 ** (semitones / 12.0)


def melody_bar(rng, chord, last):
    """Eight eighth notes: chord tones on the beats, pentatonic steps between, the odd rest."""
    tones = CHORDS[chord][1]
    bar = []
    for i in range(8):
        if i % 2 == 0:
            choices = [t for t in tones + [t + 12 for t in tones] if 0 <= t <= 19]
        else:
            choices = [p for p in PENTATONIC if abs(p - last) <= 5] or PENTATONIC
        if i == 7 and rng.random() < 0.35:
            bar.append(None)   # a breath before the next bar
            continue
        note = min(choices, key=lambda t: abs(t - last) + rng.random() * 6)
        bar.append(note)
        last = note
    return bar, last


def compose():
    rng = random.Random(1403)
    phrases = {}
    last = 7
    for name in ("A", "B"):
        bars = []
        for chord in PROGRESSIONS[name]:
            bar, last = melody_bar(rng, chord, last)
            bars.append(bar)
        phrases[name] = bars
    # The second A ends its phrase higher, the last one comes home to C.
    a2 = [list(b) for b in phrases["A"]]
    a2[-1] = [12, None, 11, 12, 16, 14, 12, None]
    ending = [list(b) for b in phrases["A"]]
    ending[-1] = [7, 4, 2, 4, 0, None, 0, None]
    melody, chords = [], []
    for i, name in enumerate(FORM):
        bars = phrases[name] if name == "B" else (a2 if i == 1 else ending if i == 3 else phrases["A"])
        melody += bars
        chords += PROGRESSIONS[name]
    return melody, chords


def synth_chain(segments):
    """One sox command line of ':'-separated chains, each a note or a rest."""
    args = []
    for seconds, kind, semitones, volume in segments:
        if args:
            args.append(":")
        if semitones is None:
            args += ["synth", "%.4f" % seconds, "sine", "20", "vol", "0"]
        else:
            args += ["synth", "%.4f" % seconds, kind, "%.2f" % freq(semitones), "fade", "q", "0.005", "%.4f" % seconds,
                     "%.3f" % min(0.12, seconds / 3), "vol", "%.2f" % volume]
    return args


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    out = sys.argv[1]
    melody, chords = compose()
    with tempfile.TemporaryDirectory() as work:
        tracks = []
        lead = [(EIGHTH, "pluck", n if n is None else n + 12, 0.55) for bar in melody for n in bar]
        bass = []
        pads = []
        for chord in chords:
            root, tones = CHORDS[chord]
            bass += [(BEAT, "pluck", root, 0.7), (BEAT, "pluck", root + 7, 0.5), (BEAT, "pluck", root + 12, 0.6),
                     (BEAT, "pluck", root + 7, 0.5)]
            pads += [(BEAT * 4, "triangle", tones[0] - 12, 0.10)]
        for name, segments, rate_args in (("lead", lead, []), ("bass", bass, []), ("pad", pads, [])):
            wav = os.path.join(work, name + ".wav")
            subprocess.run(["sox", "-n", "-r", "44100", "-c", "1", wav] + synth_chain(segments) + rate_args, check=True)
            tracks.append(wav)
        mix = os.path.join(work, "mix.wav")
        # The three voices together, a little room, and the level brought to a friendly loudness.
        subprocess.run(["sox", "-m"] + tracks + [mix, "reverb", "30", "50", "60", "gain", "-n", "-3"], check=True)
        tmp = out + ".part"
        subprocess.run(["lame", "--quiet", "-b", "96", mix, tmp], check=True)
        os.replace(tmp, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
