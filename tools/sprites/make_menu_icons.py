#!/usr/bin/env python3
"""Draws the menu's icon sprites (lock, open lock, ribbon, gear, close, back, play, info) as
128x128 PNGs into assets/sprites/, with the shape helpers of make_sprites.py.

    python3 tools/sprites/make_menu_icons.py [output folder]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sprites import (Canvas, WHITE, arc, circle, grow, hexc, linear, poly, rbox, ring, seg, star4,  # noqa: E402
                          sub, turned, union)

LOCK_HI, LOCK_LO, LOCK_LINE = hexc('#B9B3D9'), hexc('#7D74A8'), hexc('#3E3766')
GOLD_HI, GOLD_LO, GOLD_LINE = hexc('#FFE27A'), hexc('#F5A623'), hexc('#B26A12')


def padlock(open_):
    c = Canvas()
    body = rbox(64, 80, 36, 30, 10)
    if open_:
        shackle = union(arc(88, 46, 20, 11, 180, 360), seg(108, 46, 108, 58, 5.5))
        shackle = union(shackle, seg(68, 46, 68, 54, 5.5))
        hi, lo, line = GOLD_HI, GOLD_LO, GOLD_LINE
    else:
        shackle = union(arc(64, 46, 22, 11, 180, 360), seg(42, 46, 42, 60, 5.5), seg(86, 46, 86, 60, 5.5))
        hi, lo, line = LOCK_HI, LOCK_LO, LOCK_LINE
    whole = union(body, shackle)
    c.shadow(whole, 4)
    c.fill(grow(shackle, 2.5), line)
    c.fill(shackle, linear(hexc('#F4F2FF'), hexc('#C8C3E6'), 0, 20, 0, 60))
    c.fill(grow(body, 3), line)
    c.fill(body, linear(hi, lo, 0, 50, 0, 110))
    c.fill(circle(64, 76, 7), line)
    c.fill(rbox(64, 88, 3.5, 10, 3), line)
    c.fill(seg(40, 60, 40, 96, 2.5), hexc('#FFFFFF', 0.35))
    return c


def lock():
    return padlock(False)


def unlock():
    return padlock(True)


def ribbon():
    c = Canvas()
    tails = union(poly([(44, 70), (30, 118), (46, 110), (56, 122), (66, 80)]),
                  poly([(84, 70), (98, 118), (82, 110), (72, 122), (62, 80)]))
    c.shadow(tails, 3)
    c.fill(grow(tails, 2), hexc('#8E1F4E'))
    c.fill(tails, linear(hexc('#FF6B8E'), hexc('#D6336C'), 0, 70, 0, 122))
    medal = circle(64, 52, 38)
    c.shadow(medal, 4)
    c.fill(grow(medal, 3), GOLD_LINE)
    c.fill(medal, linear(GOLD_HI, GOLD_LO, 30, 18, 98, 90))
    c.fill(ring(circle(64, 52, 30), 3), hexc('#FFF4C2', 0.8))
    c.fill(star4(64, 52, 20, 0.34), WHITE)
    c.fill(turned(star4(64, 52, 13, 0.34), 64, 52, 45), WHITE)
    return c


def gear():
    c = Canvas()
    teeth = [turned(rbox(64, 25, 9, 12, 4), 64, 64, a) for a in range(0, 360, 45)]
    wheel = sub(union(circle(64, 64, 34), *teeth), circle(64, 64, 14))
    c.shadow(wheel, 4)
    c.fill(grow(wheel, 3), hexc('#3E3766'))
    c.fill(wheel, linear(hexc('#FFFFFF'), hexc('#D9D4F5'), 0, 16, 0, 112))
    return c


def close():
    c = Canvas()
    cross = union(seg(40, 40, 88, 88, 9), seg(88, 40, 40, 88, 9))
    c.fill(grow(cross, 3), hexc('#3E3766', 0.6))
    c.fill(cross, WHITE)
    return c


def back():
    c = Canvas()
    arrow = union(seg(44, 64, 92, 64, 9), seg(44, 64, 68, 40, 9), seg(44, 64, 68, 88, 9))
    c.fill(grow(arrow, 3), hexc('#3E3766', 0.6))
    c.fill(arrow, WHITE)
    return c


def play():
    c = Canvas()
    tri = grow(poly([(48, 30), (98, 64), (48, 98)]), 6)
    c.fill(grow(tri, 3), hexc('#B24A12', 0.7))
    c.fill(tri, WHITE)
    return c


def info():
    c = Canvas()
    dot = circle(64, 36, 9)
    stem = rbox(64, 78, 8, 26, 6)
    shape = union(dot, stem)
    c.fill(grow(shape, 3), hexc('#3E3766', 0.6))
    c.fill(shape, WHITE)
    return c


ICONS = {'lock': lock, 'unlock': unlock, 'ribbon': ribbon, 'gear': gear, 'close': close, 'back': back,
         'play': play, 'info': info}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', '..', 'assets', 'sprites')
    os.makedirs(out, exist_ok=True)
    for name, draw in ICONS.items():
        draw().save(os.path.join(out, name + '.png'))
        print('wrote', os.path.join(out, name + '.png'))


if __name__ == '__main__':
    main()
