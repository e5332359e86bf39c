"""Skeletons and the clips that move them: bones are plain objects in a hierarchy, clips turn
and shift them (content/animations/NAME.json), animator controllers pick the clip
(content/animators/NAME.json).

Cycles are written as sampled sine waves, so a walk reads as "the left thigh swings 25 degrees
about x, half a stride ahead of the right" rather than as a list of keys.
"""
import math

from scene import num


def wave(amplitude, phase=0.0, harmonic=1, bias=0.0):
    """amplitude * sin(2 pi (harmonic * t + phase)) + bias, t in passes of the clip (0..1)."""
    return lambda t: bias + amplitude * math.sin(2 * math.pi * (harmonic * t + phase))


def lift(amplitude, phase=0.0):
    """A bump once a pass: 0 most of the time, up to `amplitude` in the half pass after `phase`."""
    return lambda t: amplitude * max(0.0, math.sin(2 * math.pi * (t - phase)))


def curve(path, prop, length, x=None, y=None, z=None, samples=16):
    """A looping curve of one bone: each axis a function of t in 0..1 (None: stays 0)."""
    keys = []
    for i in range(samples + 1):
        t = i / samples
        value = [num(f(t)) if f else 0 for f in (x, y, z)]
        keys.append({"time": num(length * t), "value": value})
    return {"path": path, "property": prop, "keys": keys}


def turn(path, length, x=None, y=None, z=None, samples=16):
    return curve(path, "localEulerAngles", length, x, y, z, samples)


def shift(path, length, x=None, y=None, z=None, samples=16):
    return curve(path, "localPosition", length, x, y, z, samples)


def keyed(path, prop, keys, interpolation="smooth"):
    """A curve through explicit (time, (x, y, z)) keys."""
    return {"path": path, "property": prop, "interpolation": interpolation,
            "keys": [{"time": num(t), "value": [num(c) for c in v]} for t, v in keys]}


def clip(about, length, curves, loop=True, root_motion=None, events=None):
    """An additive clip: every value is an offset from the bone's pose in the model."""
    doc = {"about": about, "length": num(length), "loop": loop, "additive": True}
    if root_motion:
        doc["rootMotion"] = [num(c) for c in root_motion]
    doc["curves"] = curves
    if events:
        doc["events"] = events
    return doc


def state(name, clip_name, transitions=(), speed=None, speed_parameter=None):
    s = {"name": name, "clip": clip_name}
    if speed is not None:
        s["speed"] = num(speed)
    if speed_parameter:
        s["speedParameter"] = speed_parameter
    if transitions:
        s["transitions"] = list(transitions)
    return s


def go(to, *conditions, duration=0.2, exit_time=None):
    t = {"to": to}
    if conditions:
        t["conditions"] = list(conditions)
    if exit_time is not None:
        t["exitTime"] = num(exit_time)
    if duration:
        t["duration"] = num(duration)
    return t


def controller(about, parameters, default, states, any_state=()):
    doc = {"about": about, "parameters": [{"name": n, "type": t} for n, t in parameters],
           "defaultState": default, "states": list(states)}
    if any_state:
        doc["anyState"] = list(any_state)
    return doc
