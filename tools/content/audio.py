"""Synthesised sound effects, ambience loops and music (pure Python)."""
import math
import os
import random
import struct
import subprocess
import tempfile
import wave
from array import array

SR = 22050      # effects and ambience, mono
MSR = 32000     # music, mono, then Ogg Vorbis
TAU = 2 * math.pi


# ---------------------------------------------------------------- primitives
def buf(dur, sr=SR):
    return array("f", bytes(4 * int(dur * sr)))


def add(dst, src, at=0.0, gain=1.0, sr=SR):
    o = int(at * sr)
    n = min(len(src), len(dst) - o)
    for i in range(max(0, n)):
        dst[o + i] += src[i] * gain


def env_ad(n, attack, sr=SR, curve=3.0):
    a = max(1, int(attack * sr))
    out = array("f", [0.0]) * n
    for i in range(n):
        out[i] = i / a if i < a else (1 - (i - a) / max(1, n - a)) ** curve
    return out


def tone(f0, dur, f1=None, wave_="sine", attack=0.005, curve=3.0, sr=SR, vib=0.0, vib_rate=6.0):
    f1 = f0 if f1 is None else f1
    n = int(dur * sr)
    e = env_ad(n, attack, sr, curve)
    out = array("f", [0.0]) * n
    ph = 0.0
    for i in range(n):
        u = i / n
        f = f0 * (f1 / f0) ** u
        if vib:
            f *= 1 + vib * math.sin(TAU * vib_rate * i / sr)
        ph += f / sr
        x = ph % 1.0
        if wave_ == "sine":
            v = math.sin(TAU * x)
        elif wave_ == "saw":
            v = 2 * x - 1
        elif wave_ == "square":
            v = 1.0 if x < 0.5 else -1.0
        else:  # triangle
            v = 4 * abs(x - 0.5) - 1
        out[i] = v * e[i]
    return out


def noise(dur, seed, sr=SR, attack=0.005, curve=2.0, lp0=0.5, lp1=None, hp=0.0):
    """White noise through a one-pole low-pass whose coefficient sweeps lp0 -> lp1,
    optionally followed by a one-pole high-pass."""
    R = random.Random(seed)
    lp1 = lp0 if lp1 is None else lp1
    n = int(dur * sr)
    e = env_ad(n, attack, sr, curve)
    out = array("f", [0.0]) * n
    y = 0.0
    prev_x = prev_y = 0.0
    for i in range(n):
        a = lp0 + (lp1 - lp0) * i / n
        y += a * (R.uniform(-1, 1) - y)
        v = y
        if hp:
            hy = hp * (prev_y + v - prev_x)
            prev_x, prev_y = v, hy
            v = hy
        out[i] = v * e[i]
    return out


def chime(freqs, dur, decay=4.0, sr=SR):
    n = int(dur * sr)
    out = array("f", [0.0]) * n
    for k, f in enumerate(freqs):
        for i in range(n):
            t = i / sr
            out[i] += math.sin(TAU * f * t) * math.exp(-t * decay * (1 + k * 0.3)) / len(freqs)
    a = int(0.003 * sr)
    for i in range(min(a, n)):
        out[i] *= i / a
    return out


def normalise(b, peak=0.9):
    m = max(1e-6, max(abs(v) for v in b))
    g = peak / m
    for i in range(len(b)):
        b[i] *= g
    return b


def soft_clip(b):
    for i in range(len(b)):
        b[i] = math.tanh(b[i])
    return b


def write_wav(path, b, sr=SR):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(sr)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32767)) for v in b))


# ---------------------------------------------------------------- effects
def whoosh(dur, seed, lo=0.05, hi=0.5, rise=True):
    a = noise(dur, seed, attack=dur * (0.6 if rise else 0.1), curve=1.5,
              lp0=lo if rise else hi, lp1=hi if rise else lo, hp=0.9)
    return a


def thud(f=80, dur=0.4, seed=1):
    b = tone(f * 1.8, dur, f * 0.6, "sine", 0.002, 4)
    add(b, noise(0.06, seed, lp0=0.3), 0, 0.6)
    return b


def growl(f, dur, seed, rough=0.5):
    b = tone(f, dur, f * 0.8, "saw", 0.08, 1.2, vib=0.06, vib_rate=9)
    n = noise(dur, seed, attack=0.08, curve=1.2, lp0=0.08)
    add(b, n, 0, rough * 2)
    y = 0.0
    for i in range(len(b)):  # darken
        y += 0.12 * (b[i] - y)
        b[i] = y
    return b


def effects():
    fx = {}
    fx["Hover"] = tone(1400, 0.07, 1800, "triangle", 0.002, 3)
    fx["Enter"] = chime([880, 1320, 1760], 0.5, 8)
    fx["Back"] = tone(700, 0.16, 420, "triangle", 0.003, 2)
    fx["MAINMENUBUTTONSAPPEAR"] = tone(500, 0.18, 1200, "sine", 0.01, 2)
    b = buf(1.3)
    add(b, whoosh(1.2, 3, 0.03, 0.35), 0, 1.0)
    for k in range(6):
        add(b, chime([1046 * (1 + k * 0.12)], 0.4, 10), 0.12 * k, 0.35)
    fx["MAINMENUFLOWERSPIN"] = b
    fx["UISWORDSHEATH"] = normalise(whoosh(0.35, 4, 0.2, 0.9))
    add(fx["UISWORDSHEATH"], chime([2400, 3600], 0.3, 14), 0.28, 0.5)
    fx["SLASHSIGH"] = whoosh(0.45, 5, 0.1, 0.7)
    b = chime([1800, 2710, 4030, 5200], 0.7, 6)
    add(b, noise(0.05, 6, lp0=0.9), 0, 0.8)
    fx["SLASHBLOCK"] = b
    b = buf(1.2)
    add(b, whoosh(0.8, 7, 0.02, 0.5), 0, 0.8)
    add(b, chime([523, 784, 1046, 1568], 1.0, 3), 0.6, 0.8)
    fx["SLASHULTIBEGIN"] = b
    b = buf(1.0)
    add(b, tone(300, 0.9, 120, "sine", 0.02, 1.5), 0, 0.7)
    add(b, whoosh(0.9, 8, 0.4, 0.05, rise=False), 0, 0.5)
    fx["FOCUSMODESTART"] = b
    fx["FOCUSEXIT"] = tone(140, 0.6, 420, "sine", 0.05, 1.5)
    fx["FOCUSBLADESHING"] = chime([3100, 4700, 6200], 0.6, 7)
    add(fx["FOCUSBLADESHING"], whoosh(0.2, 9, 0.3, 0.9), 0, 0.6)
    fx["YORINEJUMP"] = whoosh(0.22, 10, 0.1, 0.5)
    add(fx["YORINEJUMP"], tone(260, 0.12, 420, "triangle", 0.005, 2), 0, 0.3)
    fx["YORINEFALL"] = whoosh(0.5, 11, 0.05, 0.3)
    fx["YORINEDASH"] = whoosh(0.3, 12, 0.2, 0.95)
    b = buf(1.4)
    add(b, tone(520, 1.2, 180, "triangle", 0.01, 1.2, vib=0.02), 0, 0.6)
    add(b, whoosh(1.0, 13, 0.4, 0.05, rise=False), 0.1, 0.5)
    fx["YORINEDEATH"] = b
    fx["YORINEDEATHLANDING"] = thud(70, 0.5, 14)
    fx["GAMEOVER"] = buf(2.4)
    for k, f in enumerate([392, 349, 311, 262]):
        add(fx["GAMEOVER"], tone(f, 0.9, f, "triangle", 0.02, 1.5), k * 0.45, 0.5)
    b = buf(0.9)
    for k, f in enumerate([660, 880, 1320]):
        add(b, chime([f, f * 2], 0.5, 6), k * 0.08, 0.5)
    fx["RURERIDIAPPEAR"] = b
    b = buf(0.9)
    for k, f in enumerate([1320, 880, 660]):
        add(b, chime([f, f * 2], 0.5, 6), k * 0.08, 0.5)
    fx["RURERIDIDISAPPEAR"] = b
    fx["CHECKPOINT"] = chime([523, 659, 784, 1046], 1.4, 2.5)
    fx["HEALTHPICKUP"] = buf(0.6)
    for k, f in enumerate([523, 659, 784]):
        add(fx["HEALTHPICKUP"], tone(f, 0.2, f, "triangle", 0.003, 2), k * 0.07, 0.5)
    fx["SOULORBGET"] = chime([988, 1480, 1976], 0.6, 5)
    fx["SOULORBFLY"] = whoosh(0.5, 15, 0.1, 0.6)
    add(fx["SOULORBFLY"], tone(600, 0.5, 1400, "sine", 0.05, 1.5), 0, 0.25)
    fx["SOULORBCHARGE"] = tone(200, 1.0, 900, "saw", 0.6, 0.5, vib=0.03, vib_rate=12)
    fx["AMBUSH"] = buf(1.2)
    add(fx["AMBUSH"], thud(60, 0.8, 16), 0, 1.0)
    add(fx["AMBUSH"], thud(60, 0.8, 17), 0.25, 0.8)
    add(fx["AMBUSH"], tone(110, 0.9, 104, "saw", 0.02, 1.0), 0, 0.25)
    fx["GUIAMBUSH"] = tone(880, 0.5, 660, "square", 0.003, 2)
    add(fx["GUIAMBUSH"], tone(1320, 0.3, 990, "square", 0.003, 2), 0.1, 0.5)
    fx["KAPPADEATH"] = buf(0.8)
    add(fx["KAPPADEATH"], tone(500, 0.5, 160, "square", 0.005, 2, vib=0.1, vib_rate=20), 0, 0.4)
    add(fx["KAPPADEATH"], noise(0.5, 18, lp0=0.2), 0.05, 0.5)
    b = buf(0.9)
    add(b, noise(0.8, 19, attack=0.01, curve=2.5, lp0=0.7, lp1=0.08), 0, 1.0)
    add(b, tone(200, 0.3, 600, "sine", 0.01, 2), 0, 0.3)
    fx["KAPPAJUMPFROMWATER"] = b
    fx["KAPPASHOOT"] = whoosh(0.3, 20, 0.2, 0.8)
    fx["ONMORAKISCREECH"] = tone(1800, 0.7, 1100, "saw", 0.02, 1.5, vib=0.08, vib_rate=25)
    b = buf(1.3)
    add(b, noise(1.2, 21, attack=0.003, curve=2.0, lp0=0.5, lp1=0.03), 0, 1.2)
    add(b, thud(50, 1.0, 22), 0, 1.0)
    fx["ONMORAKIFIREKABOOM"] = b
    fx["WANYUDOATTACK"] = buf(0.9)
    add(fx["WANYUDOATTACK"], noise(0.8, 23, attack=0.2, curve=1.5, lp0=0.15, lp1=0.4), 0, 1.0)
    add(fx["WANYUDOATTACK"], tone(90, 0.8, 180, "saw", 0.1, 1.5), 0, 0.4)
    fx["WANYUDODEATH"] = buf(1.2)
    add(fx["WANYUDODEATH"], noise(1.1, 24, attack=0.003, curve=1.5, lp0=0.6, lp1=0.02), 0, 1.0)
    add(fx["WANYUDODEATH"], chime([300, 450, 620], 1.0, 3), 0, 0.5)
    fx["ZUIJINSHOOT"] = whoosh(0.25, 25, 0.3, 0.9)
    add(fx["ZUIJINSHOOT"], tone(220, 0.1, 110, "triangle", 0.002, 3), 0, 0.5)
    fx["ZUIJINDEATH"] = buf(1.2)
    add(fx["ZUIJINDEATH"], growl(90, 0.9, 26), 0, 1.0)
    add(fx["ZUIJINDEATH"], chime([400, 630, 890], 0.8, 4), 0.5, 0.5)
    fx["AKKOROGROWL"] = growl(55, 2.0, 27, 0.8)
    fx["AKKOROANTICIPATE"] = growl(80, 0.8, 28, 0.5)
    fx["AKKOROFLINCH"] = growl(120, 0.5, 29, 0.6)
    b = buf(3.0)
    add(b, growl(45, 2.8, 30, 1.0), 0, 1.0)
    add(b, noise(2.5, 31, attack=0.5, curve=1.5, lp0=0.05, lp1=0.2), 0.2, 0.6)
    fx["AKKORODEATH"] = b
    fx["BOSSTENTACLEPIERCEGROWL"] = growl(70, 0.9, 32, 0.7)
    b = buf(1.2)
    add(b, thud(45, 1.0, 33), 0, 1.0)
    add(b, noise(1.0, 34, attack=0.01, curve=2.0, lp0=0.6, lp1=0.05), 0.02, 0.8)
    fx["TENTACLESMASH"] = b
    b = buf(0.6)
    add(b, thud(90, 0.4, 35), 0, 0.8)
    add(b, noise(0.3, 36, lp0=0.4), 0, 0.4)
    fx["TENTACLEONBARRICADE"] = b
    fx["ORBWHOOSH"] = whoosh(0.6, 37, 0.05, 0.5)
    fx["ORBLANDING"] = buf(0.8)
    add(fx["ORBLANDING"], noise(0.7, 38, attack=0.003, lp0=0.5, lp1=0.05), 0, 0.9)
    add(fx["ORBLANDING"], tone(300, 0.4, 100, "sine", 0.003, 2), 0, 0.5)
    fx["SCORESCROLL"] = buf(0.9)
    for k in range(8):
        add(fx["SCORESCROLL"], noise(0.08, 40 + k, lp0=0.3, hp=0.8), k * 0.1, 0.6)
    fx["SCORESTOP"] = thud(160, 0.25, 48)
    fx["SCORESHAKE"] = buf(0.9)
    add(fx["SCORESHAKE"], thud(70, 0.6, 49), 0, 1.0)
    add(fx["SCORESHAKE"], chime([784, 1046, 1318], 0.8, 3), 0.02, 0.4)
    # Variants picked at random by the player's and the hit code (name + 1..n).
    for k in (1, 2):
        b = whoosh(0.18, 60 + k, 0.1, 0.4)
        add(b, tone(300 + 40 * k, 0.14, 220 + 30 * k, "triangle", 0.004, 2), 0, 0.45)
        fx["YORINEGRUNT_0%d" % k] = b
    for k in (1, 2, 3):
        fx["YORINERUNDIRT_0%d" % k] = noise(0.09, 63 + k, attack=0.002, curve=3.0, lp0=0.25 + 0.05 * k, lp1=0.08)
        b = tone(420 + 30 * k, 0.22, 260, "triangle", 0.004, 2, vib=0.04)
        add(b, noise(0.1, 67 + k, lp0=0.5), 0, 0.4)
        fx["YORINEHURT0%d" % k] = b
        fx["BLADESWING_0%d" % k] = whoosh(0.22 + 0.03 * k, 70 + k, 0.15, 0.85 + 0.03 * k)
        b = noise(0.16, 74 + k, attack=0.001, curve=3.0, lp0=0.9, lp1=0.3)
        add(b, whoosh(0.2, 78 + k, 0.3, 0.9), 0, 0.5)
        fx["SLASH_0%d" % k] = b
    # Paper doors of the level transitions.
    fx["DOORSLIDECLOSE"] = noise(0.8, 82, attack=0.05, curve=1.5, lp0=0.15, lp1=0.35)
    b = thud(90, 0.35, 83)
    add(b, noise(0.12, 84, lp0=0.6), 0, 0.5)
    fx["DOORSHUT"] = b
    fx["DOORSLIDEOPEN"] = noise(0.9, 85, attack=0.05, curve=1.5, lp0=0.35, lp1=0.12)
    return fx


# ---------------------------------------------------------------- ambience loops
def make_loop(b, fade):
    """Cross-fades the tail into the head so the buffer loops without a click."""
    n = int(fade * SR)
    out = array("f", b[:len(b) - n])
    for i in range(n):
        u = i / n
        out[i] = out[i] * u + b[len(b) - n + i] * (1 - u)
    return out


def ambience():
    amb = {}
    dur = 12.0
    b = noise(dur + 1, 60, attack=0.001, curve=0.0, lp0=0.02)
    for i in range(len(b)):
        b[i] *= 4 * (0.6 + 0.4 * math.sin(TAU * i / SR / 6.5))
    R = random.Random(61)
    for k in range(14):  # birds
        t = R.uniform(0.2, dur - 0.5)
        f = R.uniform(2400, 3600)
        for j in range(R.randint(2, 4)):
            add(b, tone(f, 0.09, f * R.uniform(1.1, 1.4), "sine", 0.01, 2), t + j * 0.12,
                R.uniform(0.05, 0.12))
    amb["FOREST"] = normalise(make_loop(b, 1.0), 0.6)
    for name, seed, strength in (("SEASIDE", 62, 0.6), ("OCEANWAVES", 63, 1.0)):
        b = noise(dur + 1, seed, attack=0.001, curve=0.0, lp0=0.08)
        period = 4.0 if name == "SEASIDE" else 3.0
        for i in range(len(b)):
            ph = (i / SR) / period % 1.0
            swell = (math.sin(math.pi * ph) ** 3) * strength + 0.15
            b[i] *= swell
        if name == "SEASIDE":
            for k in range(4):  # distant gulls
                add(b, tone(1500, 0.35, 1100, "triangle", 0.05, 1.5, vib=0.05, vib_rate=14),
                    1.5 + k * 2.7, 0.04)
        amb[name] = normalise(make_loop(b, 1.0), 0.6 if name == "SEASIDE" else 0.8)
    return amb


# ---------------------------------------------------------------- music
def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12)


class Synth:
    """Caches rendered notes so a track is mostly slice additions."""

    def __init__(self, sr=MSR):
        self.sr = sr
        self.cache = {}

    def note(self, inst, n, dur):
        key = (inst, n, round(dur, 3))
        if key in self.cache:
            return self.cache[key]
        sr = self.sr
        f = midi(n)
        m = int(dur * sr)
        out = array("f", [0.0]) * m
        if inst == "pluck":
            for i in range(m):
                t = i / sr
                e = math.exp(-t * 5) * min(1, t / 0.003)
                out[i] = e * (math.sin(TAU * f * t) + 0.5 * math.sin(TAU * 2 * f * t) * math.exp(-t * 6)
                              + 0.25 * math.sin(TAU * 3 * f * t) * math.exp(-t * 9))
        elif inst == "pad":
            for i in range(m):
                t = i / sr
                e = min(1, t / 0.4) * min(1, (dur - t) / 0.4)
                out[i] = e * 0.4 * (math.sin(TAU * f * t) + math.sin(TAU * f * 1.003 * t)
                                    + 0.3 * math.sin(TAU * 2 * f * t))
        elif inst == "bass":
            for i in range(m):
                t = i / sr
                e = min(1, t / 0.01) * math.exp(-t * 2.5)
                x = (f * t) % 1.0
                out[i] = e * (4 * abs(x - 0.5) - 1 + 0.5 * math.sin(TAU * f * t))
        elif inst == "lead":
            for i in range(m):
                t = i / sr
                e = min(1, t / 0.03) * min(1, (dur - t) / 0.05) * (0.8 + 0.2 * math.exp(-t * 3))
                v = math.sin(TAU * f * t * (1 + 0.004 * math.sin(TAU * 5.5 * t)))
                out[i] = e * (v + 0.3 * math.sin(2 * TAU * f * t) + 0.15 * math.sin(3 * TAU * f * t))
        elif inst == "taiko":
            R = random.Random(n)
            y = 0.0
            for i in range(m):
                t = i / sr
                y += 0.2 * (R.uniform(-1, 1) - y)
                out[i] = math.exp(-t * 9) * (math.sin(TAU * (f * (1 + 1.5 * math.exp(-t * 30))) * t)
                                             + 0.4 * y * math.exp(-t * 30))
        elif inst == "shaker":
            R = random.Random(n)
            px = py = 0.0
            for i in range(m):
                x = R.uniform(-1, 1)
                py = 0.9 * (py + x - px)
                px = x
                out[i] = py * math.exp(-i / sr * 40)
        self.cache[key] = out
        return out

    def play(self, track, inst, n, at, dur, gain):
        add(track, self.note(inst, n, dur), at, gain, self.sr)


def compose(bpm, bars, scale_root, prog, melody_seed, intensity, sr=MSR, dark=False):
    """One looping piece: chords from prog (scale degrees), a pentatonic melody,
    bass, percussion. Same seed and bpm give the same harmony and melody, so two
    intensities of one piece line up for a cross-fade."""
    beat = 60.0 / bpm
    bar = 4 * beat
    total = bars * bar
    track = array("f", bytes(4 * int(total * sr + sr)))
    S = Synth(sr)
    minor = [0, 2, 3, 5, 7, 8, 10]
    penta = [0, 3, 5, 7, 10]
    R = random.Random(melody_seed)
    for b_i in range(bars):
        deg = prog[b_i % len(prog)]
        t0 = b_i * bar
        root = scale_root + minor[deg % 7] + 12 * (deg // 7)
        chord = [root, root + (3 if minor[(deg + 2) % 7] - minor[deg % 7] in (3, -9) else 4), root + 7]
        for n in chord:
            S.play(track, "pad", n, t0, bar, 0.10 if not dark else 0.12)
        # bass
        pattern = [0, 2, 2.5, 3] if intensity > 0.5 else [0, 2]
        for p in pattern:
            S.play(track, "bass", root - 24 + (7 if p == 2.5 else 0), t0 + p * beat, beat, 0.35)
        # melody: eighth notes drawn from the pentatonic scale, with rests
        step = beat / 2
        cur = 2
        for k in range(8):
            if R.random() < 0.3:
                continue
            cur = max(0, min(9, cur + R.choice([-2, -1, -1, 1, 1, 2])))
            n = scale_root + 12 + penta[cur % 5] + 12 * (cur // 5)
            ln = step * (2 if R.random() < 0.3 else 1)
            S.play(track, "pluck", n, t0 + k * step, ln + 0.3, 0.22)
            if intensity > 0.5:
                S.play(track, "lead", n + 12, t0 + k * step, ln, 0.08 * intensity)
        # percussion
        for k in range(4):
            if k % 2 == 0 or intensity > 0.5:
                S.play(track, "taiko", 45 if k % 2 == 0 else 52, t0 + k * beat, 0.6, 0.5 * (0.5 + intensity))
        if intensity > 0.5:
            for k in range(8):
                S.play(track, "shaker", 90 + k, t0 + k * beat / 2, 0.12, 0.10 * intensity)
        if intensity > 0.9:
            for k in (1.5, 3.5):
                S.play(track, "taiko", 40, t0 + k * beat, 0.5, 0.45)
    # fold the tail that rings past the loop end back onto the start
    n = int(total * sr)
    for i in range(len(track) - n):
        track[i] += track[n + i]
    del track[n:]
    return soft_clip(normalise(track, 1.1))


def music():
    tracks = {}
    tracks["Mainmenu"] = compose(84, 16, 62, [0, 5, 3, 4, 0, 5, 6, 4], 101, 0.2)
    tracks["UnfazedByCalamity"] = compose(112, 16, 57, [0, 5, 2, 6, 0, 3, 6, 4], 202, 0.4)
    tracks["UnfazedByCalamityB"] = compose(112, 16, 57, [0, 5, 2, 6, 0, 3, 6, 4], 202, 1.0)
    tracks["DemonFromTheDepths"] = compose(138, 16, 52, [0, 0, 5, 4, 0, 0, 1, 4], 303, 1.0, dark=True)
    return tracks


def movie_sound(dur):
    """The intro movie's sound: a swell, chimes on the scene changes and a final hit."""
    b = array("f", bytes(4 * int(dur * MSR)))
    S = Synth(MSR)
    for n in (50, 57, 62, 65):
        S.play(b, "pad", n, 0.0, dur - 0.5, 0.12)
    for t, n in ((0.2, 74), (2.6, 77), (5.0, 81), (7.4, 86)):
        S.play(b, "pluck", n, t, 1.5, 0.35)
        S.play(b, "pluck", n - 12, t + 0.05, 1.5, 0.2)
    for t in (4.6, 7.0):
        add(b, noise(0.6, int(t * 10), sr=MSR, attack=0.4, curve=1.2, lp0=0.05, lp1=0.5, hp=0.9),
            t, 0.5, MSR)
    S.play(b, "taiko", 40, 7.4, 1.2, 0.9)
    S.play(b, "taiko", 45, 7.4, 1.2, 0.6)
    return soft_clip(normalise(b, 1.0))


def encode_ogg(enc, samples, sr, out, quality):
    with tempfile.TemporaryDirectory() as td:
        tmp = os.path.join(td, "in.wav")
        write_wav(tmp, samples, sr)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        subprocess.run([enc, tmp, out, str(quality)], check=True)


def generate(game, enc):
    made = []
    adir = os.path.join(game, "Resources", "Audio")
    for name, b in list(effects().items()) + list(ambience().items()):
        if name not in ("FOREST", "SEASIDE", "OCEANWAVES"):
            normalise(b, 0.85)
        write_wav(os.path.join(adir, name + ".wav"), b)
        made.append(name + ".wav")
    for name, b in music().items():
        encode_ogg(enc, b, MSR, os.path.join(adir, name + ".ogg"), 0.3)
        made.append(name + ".ogg")
    return made
