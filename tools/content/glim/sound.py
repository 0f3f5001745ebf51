"""Sound recipes: small trees of synthesised parts rendered with sox and
espeak-ng, then encoded to the file's format (mp3 via lame, wav, ogg via sox).

A recipe is a table. Primitive recipes:
  tone   wave (sine square triangle sawtooth pluck), freq (Hz or note "C5"), to
         (sweep end), dur, attack, release, partials [[ratio, gain], ...]
  noise  color (white pink brown), dur, filter ("lowpass 900"), attack, release
  say    text, voice, pitch, speed, shift (cents)
  seq    parts [...], gap (s)      one after another
  mix    parts [...], at [...]     on top of each other, each from its offset
Named recipes expand into those (instrument notes, rings, clicks, chimes, ...),
see RECIPES. Every recipe may add effects = ["reverb 30", ...] (sox effects),
gain (dB) and volume (0..1 peak, default 0.89)."""

import array
import math
import struct
import subprocess
import wave
from pathlib import Path

from .core import ContentError

RATE = 22050
NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_hz(v):
    if isinstance(v, (int, float)):
        return float(v)
    name = v.strip()
    base = NOTE_INDEX[name[0].upper()]
    rest = name[1:]
    if rest.startswith("#"):
        base += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        base -= 1
        rest = rest[1:]
    octave = int(rest)
    midi = 12 * (octave + 1) + base
    return 440.0 * 2 ** ((midi - 69) / 12)


def sources(params, origin=None):
    return []


class Ctx:
    def __init__(self, tmp):
        self.tmp = Path(tmp)
        self.n = 0

    def new(self, ext="wav"):
        self.n += 1
        return self.tmp / f"p{self.n}.{ext}"


def _run(cmd):
    res = subprocess.run([str(c) for c in cmd], capture_output=True)
    if res.returncode != 0:
        raise ContentError(f"{cmd[0]} failed: {res.stderr.decode(errors='replace')[:300]}")
    return res


SOX = ["sox", "-R", "-V1"]


def _env(dur, attack, release, kind="q"):
    attack = max(0.001, min(attack, dur / 2))
    release = max(0.001, min(release, dur - attack))
    return ["fade", kind, f"{attack:.4f}", f"{dur:.4f}", f"{release:.4f}"]


def r_tone(ctx, wave="sine", freq=440, to=None, dur=0.3, attack=0.005, release=None,
           partials=None, env="q", **_):
    out = ctx.new()
    f1 = note_hz(freq)
    spec_f = f"{f1:.2f}" + (f":{note_hz(to):.2f}" if to is not None else "")
    release = dur * 0.6 if release is None else release
    if partials:
        specs = []
        mixes = []
        for k, (ratio, g) in enumerate([[1.0, 1.0]] + list(partials), 1):
            f = f1 * ratio
            sf = f"{f:.2f}" + (f":{note_hz(to) * ratio:.2f}" if to is not None else "")
            specs += [wave, sf]
            mixes.append(f"{k}v{g:.3f}")
        cmd = SOX + ["-n", "-r", RATE, "-b", 16, out, "synth", f"{dur:.4f}"] + specs + \
            ["remix", ",".join(mixes)]
    else:
        cmd = SOX + ["-n", "-r", RATE, "-b", 16, "-c", 1, out, "synth", f"{dur:.4f}", wave, spec_f]
    _run(cmd + _env(dur, attack, release, env))
    return out


def r_noise(ctx, color="white", dur=0.3, filter=None, attack=0.005, release=None, tremolo=None,
            env="q", **_):
    out = ctx.new()
    release = dur * 0.7 if release is None else release
    cmd = SOX + ["-n", "-r", RATE, "-b", 16, "-c", 1, out, "synth", f"{dur:.4f}",
                 f"{color}noise"]
    for f in ([filter] if isinstance(filter, str) else (filter or [])):
        cmd += f.split()
    if tremolo:
        cmd += ["tremolo", str(tremolo[0]), str(tremolo[1])]
    _run(cmd + _env(dur, attack, release, env))
    return out


def r_say(ctx, text="hello", voice="en-us+f3", pitch=70, speed=150, shift=0, amp=160, **_):
    raw = ctx.new()
    _run(["espeak-ng", "-v", voice, "-p", str(pitch), "-s", str(speed), "-a", str(amp), "-w",
          raw, text])
    out = ctx.new()
    cmd = SOX + [raw, "-r", RATE, "-b", 16, "-c", 1, out]
    if shift:
        cmd += ["pitch", str(shift)]
    # espeak leaves silence around the words; trim it so the sound starts at once
    cmd += ["silence", "1", "0.01", "0.3%", "reverse", "silence", "1", "0.01", "0.3%", "reverse"]
    _run(cmd)
    return out


def r_seq(ctx, parts=(), gap=0.0, **_):
    files = [render(ctx, p) for p in parts]
    if not files:
        raise ContentError("seq needs parts")
    out = ctx.new()
    if gap > 0:
        padded = []
        for f in files[:-1]:
            g = ctx.new()
            _run(SOX + [f, g, "pad", "0", f"{gap:.4f}"])
            padded.append(g)
        files = padded + [files[-1]]
    _run(SOX + files + [out] if len(files) > 1 else SOX + [files[0], out])
    return out


def r_mix(ctx, parts=(), at=None, **_):
    files = [render(ctx, p) for p in parts]
    if not files:
        raise ContentError("mix needs parts")
    at = at or [0.0] * len(files)
    padded = []
    for f, t in zip(files, at):
        if t:
            g = ctx.new()
            _run(SOX + [f, g, "pad", f"{t:.4f}"])
            padded.append(g)
        else:
            padded.append(f)
    out = ctx.new()
    if len(padded) == 1:
        return padded[0]
    _run(SOX + ["-m"] + padded + [out])
    return out


# ---------------------------------------------------------------- named recipes

def _notes(seq, wave_fn, step):
    return {"recipe": "mix", "parts": [wave_fn(n) for n in seq],
            "at": [round(k * step, 4) for k in range(len(seq))]}


def x_xylophone(note="C5", dur=0.9, **_):
    return {"recipe": "tone", "wave": "sine", "freq": note, "dur": dur, "attack": 0.002,
            "release": dur - 0.003, "env": "l", "partials": [[3.93, 0.35], [9.2, 0.12]]}


def x_bell(note="C6", dur=1.2, **_):
    return {"recipe": "tone", "wave": "sine", "freq": note, "dur": dur, "attack": 0.002,
            "release": dur - 0.003, "env": "l", "partials": [[2.0, 0.4], [2.76, 0.3], [5.4, 0.12]]}


def x_harp(note="C4", dur=1.6, **_):
    return {"recipe": "tone", "wave": "pluck", "freq": note, "dur": dur, "attack": 0.003,
            "release": dur * 0.9, "effects": ["reverb 40 50 60"]}


def x_guitar(note="E3", dur=1.4, **_):
    return {"recipe": "tone", "wave": "pluck", "freq": note, "dur": dur, "attack": 0.002,
            "release": dur * 0.8, "partials": [[2.0, 0.3]], "effects": ["overdrive 4 30"]}


def x_flute(note="C5", dur=0.8, **_):
    return {"recipe": "mix", "parts": [
        {"recipe": "tone", "wave": "sine", "freq": note, "dur": dur, "attack": 0.06,
         "release": 0.25, "partials": [[2.0, 0.18], [3.0, 0.06]], "effects": ["tremolo 5.5 12"]},
        {"recipe": "noise", "color": "pink", "dur": dur, "filter": f"bandpass {note_hz(note) * 2:.0f} 1.2q",
         "attack": 0.04, "release": 0.3, "gain": -20},
    ]}


def x_trumpet(note="C4", dur=0.7, **_):
    return {"recipe": "tone", "wave": "sawtooth", "freq": note, "dur": dur, "attack": 0.035,
            "release": 0.18, "partials": [[2.0, 0.4]],
            "effects": ["lowpass 2400", "tremolo 6 8"]}


DRUMS = {
    "kick": {"recipe": "tone", "wave": "sine", "freq": 160, "to": 42, "dur": 0.45, "attack": 0.001,
             "release": 0.42, "env": "l"},
    "snare": {"recipe": "mix", "parts": [
        {"recipe": "noise", "dur": 0.25, "filter": "bandpass 2500 1.5q", "attack": 0.001,
         "release": 0.24, "env": "l"},
        {"recipe": "tone", "freq": 190, "to": 150, "dur": 0.12, "attack": 0.001, "release": 0.11}]},
    "hihat": {"recipe": "noise", "dur": 0.09, "filter": "highpass 7000", "attack": 0.001,
              "release": 0.085, "env": "l"},
    "open_hat": {"recipe": "noise", "dur": 0.4, "filter": "highpass 6000", "attack": 0.001,
                 "release": 0.38, "env": "l"},
    "tom_high": {"recipe": "tone", "freq": 300, "to": 200, "dur": 0.35, "attack": 0.001,
                 "release": 0.33, "env": "l", "partials": [[1.5, 0.2]]},
    "tom_mid": {"recipe": "tone", "freq": 220, "to": 140, "dur": 0.4, "attack": 0.001,
                "release": 0.38, "env": "l", "partials": [[1.5, 0.2]]},
    "tom_low": {"recipe": "tone", "freq": 150, "to": 90, "dur": 0.5, "attack": 0.001,
                "release": 0.48, "env": "l", "partials": [[1.5, 0.2]]},
    "cymbal": {"recipe": "noise", "dur": 1.3, "filter": ["highpass 4000", "lowpass 12000"],
               "attack": 0.002, "release": 1.25, "env": "l"},
    "clap": {"recipe": "seq", "parts": [
        {"recipe": "noise", "dur": 0.02, "filter": "bandpass 1500 1q", "attack": 0.001, "release": 0.015},
        {"recipe": "noise", "dur": 0.02, "filter": "bandpass 1500 1q", "attack": 0.001, "release": 0.015},
        {"recipe": "noise", "dur": 0.18, "filter": "bandpass 1500 1q", "attack": 0.001,
         "release": 0.17, "env": "l"}]},
    "cowbell": {"recipe": "tone", "wave": "square", "freq": 560, "dur": 0.3, "attack": 0.001,
                "release": 0.28, "env": "l", "partials": [[1.48, 0.8]], "effects": ["bandpass 800 1q"]},
    "woodblock": {"recipe": "tone", "freq": 900, "dur": 0.12, "attack": 0.001, "release": 0.11,
                  "env": "l", "partials": [[2.3, 0.3]]},
}


def x_drum(drum="kick", **_):
    if drum not in DRUMS:
        raise ContentError(f"unknown drum {drum!r}; known: {', '.join(DRUMS)}")
    return dict(DRUMS[drum])


def x_click(freq=1800, dur=0.05, **_):
    return {"recipe": "mix", "parts": [
        {"recipe": "tone", "wave": "sine", "freq": freq, "to": freq * 0.6, "dur": dur,
         "attack": 0.001, "release": dur - 0.002, "env": "l"},
        {"recipe": "noise", "dur": 0.015, "filter": f"bandpass {freq} 2q", "attack": 0.001,
         "release": 0.013, "gain": -8}]}


def x_blip(freq=660, to=1320, dur=0.12, wave="sine", **_):
    return {"recipe": "tone", "wave": wave, "freq": freq, "to": to, "dur": dur, "attack": 0.003,
            "release": dur * 0.6, "partials": [[2.0, 0.25]]}


def x_pop(freq=500, dur=0.09, **_):
    return {"recipe": "mix", "parts": [
        {"recipe": "tone", "freq": freq * 2.2, "to": freq * 0.5, "dur": dur, "attack": 0.001,
         "release": dur - 0.002, "env": "l"},
        {"recipe": "noise", "dur": 0.03, "filter": "lowpass 3000", "attack": 0.001, "release": 0.028}]}


def x_chime(notes=("C6", "E6", "G6"), step=0.09, dur=0.9, **_):
    return _notes(list(notes), lambda n: x_bell(n, dur), step)


def x_arp(notes=("C5", "E5", "G5", "C6"), step=0.1, instrument="xylophone", dur=0.6, **_):
    fn = INSTRUMENTS[instrument]
    return _notes(list(notes), lambda n: fn(note=n, dur=dur), step)


def x_whoosh(dur=0.4, low=400, high=2400, **_):
    return {"recipe": "noise", "color": "pink", "dur": dur, "attack": dur * 0.45,
            "release": dur * 0.5, "filter": f"bandpass {(low + high) // 2} 0.8q", "gain": 4}


def x_blast(dur=0.8, cutoff=900, **_):
    return {"recipe": "mix", "parts": [
        {"recipe": "noise", "color": "brown", "dur": dur, "filter": f"lowpass {cutoff}",
         "attack": 0.002, "release": dur * 0.95, "env": "l", "gain": 6},
        {"recipe": "tone", "freq": 90, "to": 35, "dur": dur * 0.6, "attack": 0.002,
         "release": dur * 0.55, "env": "l"}]}


def x_boing(freq=180, to=420, dur=0.35, **_):
    return {"recipe": "tone", "wave": "sine", "freq": freq, "to": to, "dur": dur, "attack": 0.003,
            "release": dur * 0.5, "effects": ["tremolo 18 60"]}


def x_sad(notes=("E4", "D#4", "D4", "C#4"), step=0.3, **_):
    return _notes(list(notes), lambda n: x_trumpet(n, 0.34), step)


def x_ring(freq=880, freq2=1100, beats=6, rate=0.05, pause=0.0, **_):
    trill = []
    for k in range(beats):
        f = freq if k % 2 == 0 else freq2
        trill.append({"recipe": "tone", "wave": "square", "freq": f, "dur": rate, "attack": 0.002,
                      "release": 0.01, "effects": ["lowpass 3000"]})
    part = {"recipe": "seq", "parts": trill}
    if pause:
        part = {"recipe": "seq", "parts": [part, {"recipe": "tone", "freq": 1, "dur": pause,
                                                  "gain": -60}]}
    return part


def x_dtmf(low=697, high=1209, dur=0.18, **_):
    return {"recipe": "tone", "wave": "sine", "freq": low, "dur": dur, "attack": 0.004,
            "release": 0.02, "partials": [[high / low, 1.0]]}


def x_sparkle(base="C6", count=6, step=0.05, **_):
    scale = [0, 4, 7, 12, 16, 19, 24, 28]
    f0 = note_hz(base)
    notes = [f0 * 2 ** (scale[k % len(scale)] / 12) for k in range(count)]
    return _notes(notes, lambda n: x_bell(n, 0.5), step)


INSTRUMENTS = {"xylophone": x_xylophone, "bell": x_bell, "harp": x_harp, "guitar": x_guitar,
               "flute": x_flute, "trumpet": x_trumpet}

RECIPES = {
    "xylophone": x_xylophone, "bell": x_bell, "harp": x_harp, "guitar": x_guitar,
    "flute": x_flute, "trumpet": x_trumpet, "drum": x_drum, "click": x_click, "blip": x_blip,
    "pop": x_pop, "chime": x_chime, "arp": x_arp, "whoosh": x_whoosh, "blast": x_blast,
    "boing": x_boing, "sad": x_sad, "ring": x_ring, "dtmf": x_dtmf, "sparkle": x_sparkle,
}

PRIMITIVES = {"tone": r_tone, "noise": r_noise, "say": r_say, "seq": r_seq, "mix": r_mix}
POST_KEYS = ("effects", "gain", "volume", "repeat", "trim")


def render(ctx, spec):
    name = spec.get("recipe", "tone")
    post = {k: spec[k] for k in POST_KEYS if k in spec}
    if name == "music":
        out = render_music(ctx, spec)
    elif name in PRIMITIVES:
        out = PRIMITIVES[name](ctx, **{k: v for k, v in spec.items()
                                      if k not in POST_KEYS and k != "recipe"})
    elif name in RECIPES:
        expanded = RECIPES[name](**{k: v for k, v in spec.items()
                                    if k not in POST_KEYS and k != "recipe"})
        out = render(ctx, expanded)
    else:
        raise ContentError(f"unknown recipe {name!r}; known: "
                           f"{', '.join(sorted(set(PRIMITIVES) | set(RECIPES) | {'music'}))}")
    fx = []
    for e in post.get("effects", []):
        fx += e.split()
    if "repeat" in post:
        fx += ["repeat", str(post["repeat"])]
    if "trim" in post:
        fx += ["trim", "0", str(post["trim"])]
    if "gain" in post:
        fx += ["gain", str(post["gain"])]
    if fx:
        g = ctx.new()
        _run(SOX + [out, g] + fx + ["channels", "1"])
        out = g
    return out


# ---------------------------------------------------------------- background music

def _read_wav(p):
    with wave.open(str(p), "rb") as w:
        frames = w.readframes(w.getnframes())
    a = array.array("h")
    a.frombytes(frames)
    return a


def render_music(ctx, spec):
    """A looped tune: notes mixed in Python onto a circular buffer, so the tails
    of the last notes ring into the start and the loop point is seamless."""
    bpm = spec.get("bpm", 100)
    beat = 60.0 / bpm
    bars = spec.get("bars", 8)
    beats_per_bar = spec.get("beats_per_bar", 4)
    total = int(round(bars * beats_per_bar * beat * RATE))
    buf = [0.0] * total
    cache = {}
    for voice in spec.get("voices", []):
        inst = voice.get("instrument", "xylophone")
        gain = voice.get("gain", 0.5)
        dur = voice.get("dur", 0.8)
        t = 0.0
        for item in voice["notes"]:
            note, length = (item if isinstance(item, list) else [item, 1])
            if note not in ("r", "-"):
                key = (inst, note, dur)
                if key not in cache:
                    cache[key] = _read_wav(render(ctx, INSTRUMENTS[inst](note=note, dur=dur)))
                samples = cache[key]
                start = int(round(t * beat * RATE))
                for k, v in enumerate(samples):
                    buf[(start + k) % total] += v * gain
            t += length
    # MP3 frames pad the loop with a few ms of silence; short fades at both ends
    # keep that gap from clicking while the wrapped tails keep the loop whole
    edge = int(0.015 * RATE)
    for k in range(edge):
        g = k / edge
        buf[k] *= g
        buf[total - 1 - k] *= g
    peak = max(1.0, max(abs(v) for v in buf))
    scale = 32767 * spec.get("level", 0.7) / peak
    out_a = array.array("h", (int(max(-32767, min(32767, v * scale))) for v in buf))
    out = ctx.new()
    with wave.open(str(out), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(out_a.tobytes())
    return out


# ---------------------------------------------------------------- encoding

def ogg_fix_serial(data, serial=0x474B):
    """Give every Ogg page one fixed stream serial and recompute its CRC, so the
    file does not depend on the encoder's random serial."""
    out = bytearray(data)
    pos = 0
    while pos + 27 <= len(out):
        if out[pos:pos + 4] != b"OggS":
            raise ContentError("ogg page sync lost")
        nseg = out[pos + 26]
        seg = out[pos + 27:pos + 27 + nseg]
        size = 27 + nseg + sum(seg)
        struct.pack_into("<I", out, pos + 14, serial)
        struct.pack_into("<I", out, pos + 22, 0)
        struct.pack_into("<I", out, pos + 22, _ogg_crc(out[pos:pos + size]))
        pos += size
    return bytes(out)


_CRC_TABLE = []
for _i in range(256):
    _r = _i << 24
    for _ in range(8):
        _r = ((_r << 1) ^ 0x04C11DB7) if _r & 0x80000000 else (_r << 1)
    _CRC_TABLE.append(_r & 0xFFFFFFFF)


def _ogg_crc(data):
    crc = 0
    for b in data:
        crc = ((crc << 8) & 0xFFFFFFFF) ^ _CRC_TABLE[((crc >> 24) & 0xFF) ^ b]
    return crc


def build(job, tmp):
    ctx = Ctx(tmp)
    spec = job.params
    wav = render(ctx, spec)
    name = job.outputs[0]
    ext = name.rsplit(".", 1)[-1].lower()
    final = ctx.new()
    vol = spec.get("volume", 0.89)
    _run(SOX + [wav, "-r", RATE, "-b", 16, "-c", 1, final, "gain", "-n",
                f"{20 * math.log10(vol):.2f}"])
    if ext == "wav":
        return {name: final.read_bytes()}
    if ext == "mp3":
        mp3 = ctx.new("mp3")
        rate = str(spec.get("kbps", 48))
        _run(["lame", "--silent", "--noreplaygain", "-m", "m", "-b", rate, "--cbr", final, mp3])
        return {name: mp3.read_bytes()}
    if ext == "ogg":
        ogg = ctx.new("ogg")
        _run(SOX + [final, "-C", "2", ogg])
        return {name: ogg_fix_serial(ogg.read_bytes())}
    raise ContentError(f"cannot encode .{ext}")
