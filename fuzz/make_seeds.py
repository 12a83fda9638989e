#!/usr/bin/env python3
"""Writes the seed corpus of bake_fuzz.cpp: a few inputs in its byte layout that reach every
extractor, so that fuzzing starts from records with resolving references rather than from noise.

Run from anywhere: python3 fuzz/make_seeds.py (rewrites fuzz/corpus/seed_*).
"""
import math
import pathlib
import struct

SCRIPT, SETUP, ANIM, GFX = 0x33, 0x02, 0x03, 0x01
SOUND, TWEAKED, PARTICLE, BLOCKING = 0, 1, 2, 3  # positions in the target's table of hook types


class Out:
    def __init__(self):
        self.b = bytearray()

    def u8(self, v):
        self.b.append(v & 0xFF)

    def u16(self, v):
        self.b += struct.pack("<H", v & 0xFFFF)

    def u32(self, v):
        self.b += struct.pack("<I", v & 0xFFFFFFFF)

    def f32(self, v):
        self.b += struct.pack("<f", v)

    def f64(self, v):
        self.b += struct.pack("<d", v)

    def count(self, n):
        self.u8(n)

    def text(self, raw):
        assert len(raw) <= 24
        self.count(len(raw))
        self.b += raw

    def id(self, low):
        """An identifier of the class that the reader expects at this place, low byte 0 to 31."""
        assert 0 <= low < 32
        self.u8((low << 3) | 3)

    def raw_id(self, value):
        self.u8(1)
        self.u32(value)

    def hook(self, kind, payload):
        assert len(payload) <= 20
        self.u8(kind)
        self.count(len(payload))
        self.b += payload


def words(*ws):
    return b"".join(struct.pack("<I", w & 0xFFFFFFFF) for w in ws)


def floats(*fs):
    return b"".join(struct.pack("<f", f) for f in fs)


def region(o, terrain_types, scenes, tables, codes, sky=None):
    o.u8(1 | 2 | (4 if sky is not None else 0))
    o.count(len(terrain_types))
    for scene_types in terrain_types:
        o.count(len(scene_types))
        for s in scene_types:
            o.u8(s)
    o.count(len(scenes))
    for stb_index in scenes:
        o.u8(stb_index)
    o.count(len(tables))
    for stb_id, sounds in tables:
        o.u32(stb_id)
        o.count(len(sounds))
        for s_type, volume, chance, lo, hi in sounds:
            o.u32(s_type)
            for f in (volume, chance, lo, hi):
                o.f32(f)
    o.count(len(codes))
    for c in codes:
        o.u16(c)
    if sky is not None:
        o.count(len(sky))
        for name, chance, objects in sky:
            o.text(name)
            o.f32(chance)
            o.count(len(objects))
            for start, end, gfx_is_setup, gfx_low, pes in objects:
                o.f32(start)
                o.f32(end)
                o.u8(1 if gfx_is_setup else 0)
                o.id(gfx_low)
                if pes is None:
                    o.u8(0)  # no script of its own
                else:
                    o.id(pes)


def scripts(o, items):
    o.count(len(items))
    for low, hooks in items:
        o.id(low)
        o.count(len(hooks))
        for kind, payload, start in hooks:
            o.hook(kind, payload)
            o.f64(start)


def setups(o, items):
    o.count(len(items))
    for low, script in items:
        o.id(low)
        if script is None:
            o.u8(0)
        else:
            o.u8(1)
            o.id(script)


def animations(o, items):
    o.count(len(items))
    for low, frames in items:
        o.id(low)
        o.u8(len(frames))
        o.count(len(frames))
        for hooks in frames:
            o.count(len(hooks))
            for kind, payload in hooks:
                o.hook(kind, payload)


def motion_table(o, cycles, modifiers, links, default_stance=0x3D):
    o.u32(0x02000123)
    o.u32(0x09000456)
    o.u8(default_stance)

    def entries(items):
        o.count(len(items))
        for key, refs in items:
            o.u32(key)
            o.count(len(refs))
            for low, lo, hi in refs:
                o.id(low)
                o.u8(lo)
                o.u8(hi)

    entries(cycles)
    entries(modifiers)
    o.count(len(links))
    for outer, inner in links:
        o.u32(outer)
        entries(inner)


def ambient_seed():
    o = Out()
    terrain_types = [[0, 1, 2, 3], [4, 5, 200], [], [6, 7, 1, 0]]
    scenes = [0, 1, 0xFF, 2, 3, 40, 1, 0]
    tables = [
        (0x2000000A, [(256, 0.8, 0.0, 0.0, 0.0)]),
        (0x2000000B, [(257, 0.5, 0.05, 1.5, 7.25), (258, 1.0, -0.0, 2.0, 3.0)]),
        (0x2000000C, []),
        (0x2000000D, [(259, math.nan, math.nan, math.inf, -math.inf)]),
    ]
    codes = [((v * 7 % 9) << 11) | ((v // 13 % 5) << 2) | (v & 3) for v in range(81)]
    region(o, terrain_types, scenes, tables, codes)
    for _ in range(4):
        o.count(0)  # no scripts, setups, animations or motion table entries
    return bytes(o.b)


def sky_seed():
    o = Out()
    sky = [
        (b"Sunny", 0.25, [(0.0, 1.0, True, 20, 27), (0.1, 0.6, True, 21, None),
                          (0.2, 0.3, False, 22, None)]),
        (b'Say "hi" \\ \x01\t\x7f', 0.5, [(0.5, 0.75, True, 23, 27), (0.0, 0.0, True, 24, None)]),
        (b"\xff\xc3(\xe2\x82\xa1 caf\xc3\xa9 \xed\xa0\x80 \xf4\x90\x80\x80", 1.0,
         [(0.3, 0.9, False, 1, 28)]),
    ]
    region(o, [[0]], [0], [(0x20000001, [])], [0] * 9, sky)
    scripts(o, [
        (27, [(SOUND, words(0x100), 0.0), (PARTICLE, words(0x32000455, 2), 0.1),
              (BLOCKING, words(0x32000456, 0) + bytes(12), 1.5), (PARTICLE, bytes(7), 2.0)]),
        (28, [(BLOCKING, words(0x32000ABC, 1), -0.0), (PARTICLE, words(0x32000ABD, 9), math.nan)]),
        (5, [(PARTICLE, words(0x32000001, 0), 1e300)]),
    ])
    setups(o, [(21, 5), (24, None), (22, 28)])
    animations(o, [])
    motion_table(o, [], [], [])
    return bytes(o.b)


def anim_seed():
    o = Out()
    region(o, [], [], [], [])
    scripts(o, [(3, [(PARTICLE, words(0x32000010, 0), 0.25)])])
    setups(o, [])
    animations(o, [
        (16, [[(SOUND, words(0x100))], [], [(SOUND, words(2)), (SOUND, words(3))]]),
        (17, [[(PARTICLE, words(1, 2)), (SOUND, words(123)), (PARTICLE, words(3, 4))]]),
        (18, [[(TWEAKED, words(0x200) + floats(0.5, 0.75, 0.8))], [(TWEAKED, words(0x201))],
              [(SOUND, b"\x01\x02\x03")]]),
        (19, []),
    ])
    motion_table(
        o,
        cycles=[(0x003D0005, [(16, 0, 0xFF)]), (0x00400005, [(17, 0, 0)]),
                (0x003D0001, [(18, 1, 0xFF), (30, 0, 0xFF)])],
        modifiers=[(0x003D0005, [(16, 2, 1)]), (0x003D0002, [(19, 0, 0xFF)])],
        links=[(0x40, [(0x003D0005, [(18, 0xFF, 5)])]), (0x3D, [(0x00000001, [(16, 0, 0xFF)])])],
    )
    return bytes(o.b)


def everything_seed():
    # The three seeds' records together in one input, as one landblock would see them.
    o = Out()
    sky = [(b"Rainy", 0.125, [(0.0, 1.0, True, 21, None), (0.25, 0.5, False, 2, 3)])]
    codes = [(v % 3 << 11) | (v % 2 << 2) for v in range(81)]
    region(o, [[0, 1, 2], [1, 0]], [0, 1, 2], [(0x20000001, [(256, 0.8, 0.0, 0.0, 0.0)]),
                                               (0x20000002, [(300, 0.25, 0.5, 1.0, 2.0)]),
                                               (0x20000003, [])], codes, sky)
    scripts(o, [(3, [(PARTICLE, words(0x32000010, 0), 0.25), (BLOCKING, words(0x32000011, 1), 0.5)])])
    setups(o, [(21, 3)])
    animations(o, [(16, [[(SOUND, words(0x100))], [(TWEAKED, words(0x200) + floats(0.0, 1.0, 0.5))]])])
    motion_table(o, [(0x003D0005, [(16, 0, 0xFF)])], [(0x003D0006, [(16, 1, 1)])],
                 [(0x40, [(0x003D0007, [(16, 0, 0)])])])
    return bytes(o.b)


def main():
    corpus = pathlib.Path(__file__).resolve().parent / "corpus"
    corpus.mkdir(exist_ok=True)
    for name, data in [("seed_ambient", ambient_seed()), ("seed_sky", sky_seed()),
                       ("seed_anim_sound", anim_seed()), ("seed_everything", everything_seed())]:
        (corpus / name).write_bytes(data)
        print(f"{name}: {len(data)} bytes")


if __name__ == "__main__":
    main()
