"""Particle emitters: a preset plus overrides, written as an XML property list.

Shorthands: startColor / startColorVariance / finishColor / finishColorVariance
= [r, g, b, a] (0..1), gravity = [x, y], sourcePositionVariance = [x, y],
sourcePosition = [x, y], texture = "File.png"."""

from . import plist
from .core import ContentError

BASE = {
    "maxParticles": 40, "duration": 0.2, "emitterType": 0,
    "particleLifespan": 0.8, "particleLifespanVariance": 0.3,
    "speed": 260.0, "speedVariance": 80.0, "angle": 90.0, "angleVariance": 180.0,
    "gravityx": 0.0, "gravityy": -300.0,
    "radialAcceleration": 0.0, "radialAccelVariance": 0.0,
    "tangentialAcceleration": 0.0, "tangentialAccelVariance": 0.0,
    "startParticleSize": 40.0, "startParticleSizeVariance": 16.0,
    "finishParticleSize": 10.0, "finishParticleSizeVariance": 4.0,
    "rotationStart": 0.0, "rotationStartVariance": 180.0,
    "rotationEnd": 0.0, "rotationEndVariance": 360.0,
    "startColorRed": 1.0, "startColorGreen": 1.0, "startColorBlue": 1.0, "startColorAlpha": 1.0,
    "startColorVarianceRed": 0.0, "startColorVarianceGreen": 0.0,
    "startColorVarianceBlue": 0.0, "startColorVarianceAlpha": 0.0,
    "finishColorRed": 1.0, "finishColorGreen": 1.0, "finishColorBlue": 1.0, "finishColorAlpha": 0.0,
    "finishColorVarianceRed": 0.0, "finishColorVarianceGreen": 0.0,
    "finishColorVarianceBlue": 0.0, "finishColorVarianceAlpha": 0.0,
    "sourcePositionx": 0.0, "sourcePositiony": 0.0,
    "sourcePositionVariancex": 0.0, "sourcePositionVariancey": 0.0,
    "maxRadius": 0.0, "maxRadiusVariance": 0.0, "minRadius": 0.0,
    "rotatePerSecond": 0.0, "rotatePerSecondVariance": 0.0,
    "textureFileName": "Particle_Star.png",
    "blendFuncSource": 770, "blendFuncDestination": 771,
}

PRESETS = {
    # a quick outward pop of stars, for taps
    "burst": {},
    # a big shower of confetti and stars falling under gravity
    "confetti": {"maxParticles": 160, "duration": 0.6, "particleLifespan": 2.2,
                 "particleLifespanVariance": 0.6, "speed": 520.0, "speedVariance": 200.0,
                 "angleVariance": 70.0, "gravityy": -520.0, "startParticleSize": 46.0,
                 "finishParticleSize": 30.0, "startColorVarianceRed": 0.5,
                 "startColorVarianceGreen": 0.5, "startColorVarianceBlue": 0.5,
                 "finishColorAlpha": 0.3},
    # sparkles that swirl around a point without gravity
    "swirl": {"emitterType": 1, "maxParticles": 60, "duration": 1.0, "particleLifespan": 1.0,
              "maxRadius": 140.0, "maxRadiusVariance": 30.0, "minRadius": 10.0,
              "rotatePerSecond": 220.0, "rotatePerSecondVariance": 60.0, "gravityy": 0.0,
              "speed": 0.0, "speedVariance": 0.0, "blendFuncDestination": 1},
    # a gentle endless glitter, for idle decoration
    "glitter": {"duration": -1.0, "maxParticles": 24, "particleLifespan": 1.6, "speed": 30.0,
                "speedVariance": 20.0, "gravityy": 20.0, "sourcePositionVariancex": 60.0,
                "sourcePositionVariancey": 60.0, "startParticleSize": 26.0,
                "finishParticleSize": 4.0, "blendFuncDestination": 1},
}

SHORT = {"startColor": "startColor", "startColorVariance": "startColorVariance",
         "finishColor": "finishColor", "finishColorVariance": "finishColorVariance"}
INT_KEYS = {"maxParticles", "emitterType", "blendFuncSource", "blendFuncDestination"}
SKIP = {"preset", "n", "m", "index", "note"}


def make(params):
    preset = params.get("preset", "burst")
    if preset not in PRESETS:
        raise ContentError(f"unknown particle preset {preset!r}; known: {', '.join(PRESETS)}")
    d = dict(BASE)
    d.update(PRESETS[preset])
    for k, v in params.items():
        if k in SKIP:
            continue
        if k in SHORT:
            for part, val in zip(("Red", "Green", "Blue", "Alpha"), v):
                d[f"{SHORT[k]}{part}"] = float(val)
        elif k in ("gravity", "sourcePosition", "sourcePositionVariance"):
            d[f"{k}x"], d[f"{k}y"] = float(v[0]), float(v[1])
        elif k == "texture":
            d["textureFileName"] = v
        elif k in BASE:
            d[k] = v
        else:
            raise ContentError(f"unknown particle key {k!r}")
    for k in d:
        if k in INT_KEYS:
            d[k] = int(d[k])
        elif k != "textureFileName":
            d[k] = float(d[k])
    return d


def build(job, tmp):
    return {job.outputs[0]: plist.dumps(make(job.params))}
