#!/usr/bin/env python3
"""Draws the game's icon sprites as 128x128 PNGs (256x256 for the large logo and mascot) into assets/sprites/.

Every shape is a signed distance function (pixels, negative inside); a layer covers a pixel by
clamp(0.5 - distance), which gives anti-aliased edges without supersampling. Only the standard
library is used (zlib + struct for the PNG). Image coordinates: x right, y down.

    python3 tools/sprites/make_sprites.py [output folder]
"""
import math
import os
import struct
import sys
import zlib

N = 128


# --- colours

def hexc(h, a=1.0):
    h = h.lstrip('#')
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, a)


def linear(c0, c1, x0, y0, x1, y1):
    """Colour along the line from (x0, y0) to (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    ll = dx * dx + dy * dy or 1

    def f(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / ll))
        return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(4))
    return f


# --- shapes

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    m = min(rx, ry)
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * m


def rbox(cx, cy, hw, hh, r=0.0, angle=0.0):
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def f(x, y):
        px, py = x - cx, y - cy
        px, py = px * ca + py * sa, -px * sa + py * ca
        qx, qy = abs(px) - (hw - r), abs(py) - (hh - r)
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return f


def poly(pts):
    """Exact distance to a polygon (any winding)."""
    def f(x, y):
        d = float('inf')
        s = 1
        n = len(pts)
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[i - 1]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey or 1)))
            qx, qy = wx - ex * t, wy - ey * t
            d = min(d, qx * qx + qy * qy)
            c1 = y >= ay
            c2 = y < by
            c3 = ex * wy > ey * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                s = -s
        return s * math.sqrt(d)
    return f


def seg(ax, ay, bx, by, r):
    def f(x, y):
        ex, ey = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey or 1)))
        return math.hypot(x - ax - ex * t, y - ay - ey * t) - r
    return f


def arc(cx, cy, r, w, a0, a1):
    """A stroke of width w along a circle from angle a0 to a1 (degrees, y down), round caps."""
    p0 = (cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0)))
    p1 = (cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1)))

    def f(x, y):
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        lo, hi = a0 % 360, (a0 % 360) + ((a1 - a0) % 360)
        if lo <= a <= hi or lo <= a + 360 <= hi:
            return abs(math.hypot(x - cx, y - cy) - r) - w / 2
        return min(math.hypot(x - p0[0], y - p0[1]), math.hypot(x - p1[0], y - p1[1])) - w / 2
    return f


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def inter(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def sub(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def grow(f, k):
    return lambda x, y: f(x, y) - k


def ring(f, w):
    """The outline band of a shape, w wide, inside its edge."""
    return lambda x, y: max(f(x, y), -(f(x, y) + w))


def moved(f, dx, dy):
    return lambda x, y: f(x - dx, y - dy)


def turned(f, cx, cy, deg):
    ca, sa = math.cos(math.radians(-deg)), math.sin(math.radians(-deg))

    def g(x, y):
        px, py = x - cx, y - cy
        return f(cx + px * ca - py * sa, cy + px * sa + py * ca)
    return g


def scaled(f, cx, cy, k):
    return lambda x, y: f(cx + (x - cx) / k, cy + (y - cy) / k) * k


def mirrored(f):
    return lambda x, y: f(N - x, y)


def star4(cx, cy, r, thin=0.3):
    a = poly([(cx, cy - r), (cx + r * thin, cy), (cx, cy + r), (cx - r * thin, cy)])
    b = poly([(cx - r, cy), (cx, cy - r * thin), (cx + r, cy), (cx, cy + r * thin)])
    return union(a, b)


# --- the canvas

class Canvas:
    """Shapes are designed on a 128 grid; a larger canvas samples them more finely."""

    def __init__(self, size=N):
        self.size = size
        self.k = size / N
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]  # premultiplied

    def fill(self, f, color, box=(0, 0, N, N)):
        n, k = self.size, self.k
        x0, y0 = max(0, int(box[0] * k)), max(0, int(box[1] * k))
        x1, y1 = min(n, int(box[2] * k) + 1), min(n, int(box[3] * k) + 1)
        for y in range(y0, y1):
            row = y * n
            sy = (y + 0.5) / k
            for x in range(x0, x1):
                sx = (x + 0.5) / k
                cov = 0.5 - f(sx, sy) * k
                if cov <= 0:
                    continue
                cov = min(cov, 1.0)
                c = color(sx, sy) if callable(color) else color
                a = c[3] * cov
                p = self.px[row + x]
                keep = 1 - a
                p[0] = c[0] * a + p[0] * keep
                p[1] = c[1] * a + p[1] * keep
                p[2] = c[2] * a + p[2] * keep
                p[3] = a + p[3] * keep

    def shadow(self, f, dy=4, alpha=0.22):
        self.fill(moved(grow(f, 1), 0, dy), (0.1, 0.05, 0.25, alpha))

    def save(self, path):
        n = self.size
        raw = bytearray()
        for y in range(n):
            raw.append(0)
            for x in range(n):
                r, g, b, a = self.px[y * n + x]
                if a > 0:
                    r, g, b = r / a, g / a, b / a
                raw += bytes(int(max(0, min(1, v)) * 255 + 0.5) for v in (r, g, b, a))

        def chunk(tag, data):
            c = struct.pack('>I', len(data)) + tag + data
            return c + struct.pack('>I', zlib.crc32(tag + data) & 0xffffffff)
        png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', n, n, 8, 6, 0, 0, 0))
        png += chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b'')
        with open(path, 'wb') as f:
            f.write(png)


# --- shared pieces

WHITE = (1, 1, 1, 1)
GOLD_HI, GOLD_LO, GOLD_LINE = hexc('#FFE27A'), hexc('#F5A623'), hexc('#B26A12')
VIOLET = hexc('#6C4CF0')


def key_shape(cx=64, cy=64, k=1.0, angle=-40):
    bow = sub(circle(36, 64, 22), circle(36, 64, 9))
    shaft = rbox(76, 64, 32, 7, 3)
    teeth = union(rbox(97, 77, 5, 10, 2), rbox(83, 75, 4, 8, 2))
    shape = union(bow, shaft, teeth)
    shape = turned(shape, 64, 64, angle)
    shape = scaled(shape, 64, 64, k)
    return moved(shape, cx - 64, cy - 64)


def draw_key(c, shape, hi=GOLD_HI, lo=GOLD_LO, line=GOLD_LINE):
    c.shadow(shape, 3, 0.2)
    c.fill(grow(shape, 3), line)
    c.fill(shape, linear(hi, lo, 30, 20, 100, 110))


def tile_shape(cx, cy, h, angle=0):
    return rbox(cx, cy, h, h, h * 0.34, angle)


def draw_tile(c, shape, face=('#FFF8EA', '#F7E3BC'), edge='#D9A95B', box=(0, 0, N, N)):
    c.fill(moved(shape, 0, 6), hexc(edge), box)
    c.fill(shape, linear(hexc(face[0]), hexc(face[1]), 0, box[1], 0, box[3]), box)


def letter_a(cx, cy, s):
    """A capital A drawn with three strokes, s = half the letter height."""
    w = s * 0.16
    return union(seg(cx - s * 0.62, cy + s, cx, cy - s, w), seg(cx, cy - s, cx + s * 0.62, cy + s, w),
                 seg(cx - s * 0.36, cy + s * 0.34, cx + s * 0.36, cy + s * 0.34, w))


def sparkle(c, cx, cy, r):
    c.fill(grow(star4(cx, cy, r), 2), hexc('#FFFFFF', 0.9))
    c.fill(star4(cx, cy, r), linear(hexc('#FFF3B0'), hexc('#FFB938'), cx, cy - r, cx, cy + r))


def key_badge(c, cx=98, cy=98):
    c.shadow(circle(cx, cy, 22), 3, 0.25)
    c.fill(circle(cx, cy, 24), WHITE)
    c.fill(circle(cx, cy, 21), linear(GOLD_HI, GOLD_LO, cx, cy - 21, cx, cy + 21))
    c.fill(key_shape(cx, cy, 0.32, -40), WHITE)


# --- the sprites

def gems():
    c = Canvas()
    outer = [(20, 48), (42, 22), (86, 22), (108, 48), (64, 110)]
    shape = poly(outer)
    c.shadow(shape, 4)
    c.fill(grow(shape, 4), hexc('#1747A6'))
    facets = [
        ([(42, 22), (86, 22), (76, 48), (52, 48)], '#B8F1FF'),
        ([(20, 48), (42, 22), (52, 48)], '#6FD8FF'),
        ([(86, 22), (108, 48), (76, 48)], '#3FA9F5'),
        ([(20, 48), (52, 48), (64, 110)], '#3A9BF0'),
        ([(52, 48), (76, 48), (64, 110)], '#79D4FF'),
        ([(76, 48), (108, 48), (64, 110)], '#2371E0'),
    ]
    for pts, col in facets:
        c.fill(grow(poly(pts), 0.6), hexc(col))
    sparkle(c, 44, 34, 11)
    return c


def hearth():
    c = Canvas()
    l, r, tip, rad = (44, 50), (84, 50), (64, 108), 27

    def tangent(cx, cy, side):
        dx, dy = tip[0] - cx, tip[1] - cy
        d = math.hypot(dx, dy)
        base = math.atan2(dy, dx)
        off = math.acos(rad / d)
        a = base + off * side
        return (cx + rad * math.cos(a), cy + rad * math.sin(a))
    tl = tangent(*l, 1)
    tr = tangent(*r, -1)
    shape = union(circle(*l, rad), circle(*r, rad), poly([tl, (64, 44), tr, tip]))
    shape = grow(moved(shape, 0, -2), -1)
    c.shadow(shape, 4)
    c.fill(grow(shape, 4), hexc('#A3173F'))
    c.fill(shape, linear(hexc('#FF7D9C'), hexc('#E3264F'), 0, 24, 0, 110))
    c.fill(ellipse(42, 40, 12, 8), hexc('#FFFFFF', 0.55))
    c.fill(circle(58, 34, 3.5), hexc('#FFFFFF', 0.55))
    return c


def keys1():
    c = Canvas()
    draw_key(c, key_shape(64, 64, 1.0, -40))
    c.fill(turned(arc(36, 64, 15.5, 3, 200, 290), 64, 64, -40), hexc('#FFFFFF', 0.6))
    return c


def keys2():
    c = Canvas()
    silver = (hexc('#F2F6FF'), hexc('#9FB2D9'), hexc('#5C6F99'))
    draw_key(c, mirrored(key_shape(68, 60, 0.86, -40)), *silver)
    draw_key(c, key_shape(60, 68, 0.86, -40))
    return c


def r1():
    c = Canvas()
    t = tile_shape(60, 66, 40)
    draw_tile(c, t)
    c.fill(letter_a(60, 66, 24), VIOLET)
    sparkle(c, 100, 26, 17)
    sparkle(c, 114, 52, 7)
    return c


def r1kw():
    c = r1()
    key_badge(c)
    return c


def r50():
    c = Canvas()
    back = tile_shape(46, 52, 30, -10)
    draw_tile(c, back, ('#EDE7FF', '#D4C8FF'), '#9C86E8')
    front = tile_shape(72, 74, 34)
    draw_tile(c, front)
    a = letter_a(72, 74, 20)
    half = lambda x, y: x - 72
    c.fill(inter(a, half), VIOLET)
    c.fill(inter(a, lambda x, y: 72 - x), hexc('#C9BCF5'))
    sparkle(c, 104, 28, 15)
    return c


def r50kw():
    c = r50()
    key_badge(c, 100, 102)
    return c


def re_():
    c = Canvas()
    t = tile_shape(58, 60, 38)
    draw_tile(c, t, ('#F4F1FF', '#DCD5F5'), '#A89BD6')
    c.fill(letter_a(58, 60, 22), hexc('#B3A8D9'))
    bx, by = 96, 96
    c.shadow(circle(bx, by, 22), 3, 0.25)
    c.fill(circle(bx, by, 24), WHITE)
    c.fill(circle(bx, by, 21), linear(hexc('#FF7B7B'), hexc('#E03E3E'), bx, by - 21, bx, by + 21))
    c.fill(union(seg(bx - 9, by - 9, bx + 9, by + 9, 3.6), seg(bx - 9, by + 9, bx + 9, by - 9, 3.6)), WHITE)
    return c


def filmroll():
    c = Canvas()
    cx, cy = 56, 58
    strip = rbox(88, 106, 36, 12, 3, -8)
    c.shadow(strip, 3)
    c.fill(grow(strip, 3), hexc('#2A2450'))
    c.fill(strip, hexc('#4A4378'))
    for i in range(5):
        c.fill(rbox(62 + i * 14, 106 - (i * 14 - 26) * math.tan(math.radians(8)) - 1, 3.5, 3, 1, -8), hexc('#F1EEFF'))
    reel = circle(cx, cy, 44)
    c.shadow(reel, 4)
    c.fill(grow(reel, 3), hexc('#2A2450'))
    c.fill(reel, linear(hexc('#7E76B8'), hexc('#4C4586'), 0, 14, 0, 102))
    for i in range(6):
        a = math.radians(i * 60 - 90)
        c.fill(circle(cx + 24 * math.cos(a), cy + 24 * math.sin(a), 9), hexc('#2A2450'))
    c.fill(circle(cx, cy, 7), hexc('#F1EEFF'))
    c.fill(arc(cx, cy, 38, 3, 200, 260), hexc('#FFFFFF', 0.35))
    return c


def clue():
    c = Canvas()
    line = hexc('#B26A12')
    glass = union(circle(64, 52, 31), poly([(40, 68), (88, 68), (77, 90), (51, 90)]))
    screw = rbox(64, 99, 15, 11, 4)
    tip = rbox(64, 113, 8, 5, 4)
    # Rays around the lit bulb.
    for a in (-150, -115, -65, -30, 0, 180):
        r0, r1 = 40, 52
        ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
        c.fill(seg(64 + r0 * ca, 52 + r0 * sa, 64 + r1 * ca, 52 + r1 * sa, 3.4), hexc('#FFB938'))
    c.shadow(union(glass, screw, tip), 4)
    c.fill(grow(union(glass, screw, tip), 3.5), hexc('#5C4A8A'))
    c.fill(grow(glass, 3.5), line)
    c.fill(glass, linear(hexc('#FFF6C4'), hexc('#FFC93C'), 0, 22, 0, 90))
    # The glowing filament and its two leads.
    c.fill(arc(64, 62, 9, 3.4, 200, 340), hexc('#F06A2E'))
    c.fill(seg(55.5, 59, 58, 88, 2.2), hexc('#D9862B'))
    c.fill(seg(72.5, 59, 70, 88, 2.2), hexc('#D9862B'))
    c.fill(screw, linear(hexc('#E6E9F5'), hexc('#8E95B8'), 49, 0, 79, 0))
    for y in (95, 103):
        c.fill(seg(50, y, 78, y - 3, 1.6), hexc('#6F7699'))
    c.fill(tip, hexc('#4A4378'))
    c.fill(ellipse(50, 40, 9, 13), hexc('#FFFFFF', 0.6))
    c.fill(circle(56, 26, 3.5), hexc('#FFFFFF', 0.6))
    sparkle(c, 104, 24, 13)
    return c


def hourglass():
    c = Canvas()
    wood_hi, wood_lo, wood_line = hexc('#E9A55B'), hexc('#B66A2C'), hexc('#7A4016')
    glass = poly([(36, 24), (92, 24), (68, 61), (68, 67), (92, 104), (36, 104), (60, 67), (60, 61)])
    glass = grow(glass, 2)
    c.fill(grow(glass, 3), hexc('#5E8FB8', 0.9))
    c.fill(glass, hexc('#DDF3FF', 0.9))
    c.fill(poly([(45, 38), (83, 38), (66, 60), (62, 60)]), linear(hexc('#FFD76A'), hexc('#F5A623'), 0, 38, 0, 60))
    c.fill(grow(poly([(42, 102), (86, 102), (76, 90), (64, 84), (52, 90)]), 1.5), linear(hexc('#FFD76A'), hexc('#F5A623'), 0, 84, 0, 102))
    c.fill(seg(64, 60, 64, 92, 1.6), hexc('#F5A623'))
    c.fill(seg(44, 32, 52, 44, 2.5), hexc('#FFFFFF', 0.8))
    for x in (30, 98):
        post = rbox(x, 64, 4, 42, 3)
        c.fill(grow(post, 2), wood_line)
        c.fill(post, linear(wood_hi, wood_lo, x - 4, 0, x + 4, 0))
    for y in (18, 110):
        bar = rbox(64, y, 44, 8, 4)
        c.shadow(bar, 3, 0.18)
        c.fill(grow(bar, 2.5), wood_line)
        c.fill(bar, linear(wood_hi, wood_lo, 0, y - 8, 0, y + 8))
    return c


def logo(c=None):
    c = c or Canvas(256)  # shown large on the title screens (the app icons draw it on their own canvas)
    a_body = union(rbox(48, 46, 40, 30, 24), poly([(22, 64), (42, 72), (14, 96)]))
    b_body = union(rbox(82, 80, 40, 30, 24), poly([(108, 98), (88, 106), (116, 122)]))
    violet, violet_lo, orange, orange_lo = hexc('#8C6CFF'), hexc('#5B3FD1'), hexc('#FFB25C'), hexc('#FF7A3D')
    c.shadow(union(a_body, b_body), 4)
    c.fill(a_body, hexc('#EFEAFF'))
    c.fill(b_body, hexc('#FFF1E3'))
    a_ring = ring(a_body, 10)
    b_ring = ring(b_body, 10)
    c.fill(a_ring, linear(violet, violet_lo, 10, 10, 90, 90))
    c.fill(b_ring, linear(orange, orange_lo, 40, 50, 120, 120))
    # Woven: the violet bubble passes over the orange one at the upper crossing.
    c.fill(inter(a_ring, circle(86, 54, 13)), linear(violet, violet_lo, 10, 10, 90, 90))
    for x in (32, 48, 64):
        c.fill(circle(x, 38, 5.5), violet_lo)
    c.fill(seg(62, 86, 98, 86, 4), orange_lo)
    c.fill(seg(62, 98, 84, 98, 4), orange_lo)
    return c


def mascot():
    c = Canvas(256)
    body = circle(64, 72, 46)
    tufts = union(grow(poly([(26, 44), (34, 14), (54, 32)]), 3), grow(poly([(102, 44), (94, 14), (74, 32)]), 3))
    wings = union(ellipse(19, 84, 9, 20), ellipse(109, 84, 9, 20))
    whole = union(body, tufts, wings)
    c.shadow(whole, 4)
    c.fill(grow(whole, 3.5), hexc('#3B2A8C'))
    c.fill(wings, hexc('#5B43CF'))
    c.fill(union(body, tufts), linear(hexc('#A895FF'), hexc('#6A4FE0'), 0, 14, 0, 118))
    # Brain folds across the brow.
    fold = hexc('#C9BDFF', 0.9)
    for f in (arc(48, 44, 11, 3.2, 195, 330), arc(80, 44, 11, 3.2, 210, 345), arc(64, 34, 9, 3.2, 200, 340)):
        c.fill(f, fold)
    c.fill(ellipse(64, 98, 27, 18), hexc('#D4CBFF'))
    for ex in (46, 82):
        c.fill(circle(ex, 64, 17), hexc('#3B2A8C'))
        c.fill(circle(ex, 64, 15), WHITE)
        c.fill(circle(ex + 1.5, 66, 8), hexc('#2D2547'))
        c.fill(circle(ex + 4, 62, 3), WHITE)
    c.fill(grow(poly([(58, 79), (70, 79), (64, 89)]), 2), linear(hexc('#FFD06B'), hexc('#FF9A3D'), 0, 77, 0, 91))
    for ex in (30, 98):
        c.fill(ellipse(ex, 84, 7, 4.5), hexc('#FF8FB1', 0.75))
    for fx in (52, 76):
        c.fill(ellipse(fx, 119, 9, 4.5), hexc('#FF9A3D'))
    return c


SPRITES = {
    'gems': gems, 'hearth': hearth, 'keys1': keys1, 'keys2': keys2,
    'r1': r1, 'r1kw': r1kw, 'r50': r50, 'r50kw': r50kw, 're': re_,
    'filmroll': filmroll, 'clue': clue, 'hourglass': hourglass, 'logo': logo, 'mascot': mascot,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', '..', 'assets', 'sprites')
    only = sys.argv[2:]
    os.makedirs(out, exist_ok=True)
    for name, draw in SPRITES.items():
        if only and name not in only:
            continue
        draw().save(os.path.join(out, name + '.png'))
        print('wrote', os.path.join(out, name + '.png'))


if __name__ == '__main__':
    main()
