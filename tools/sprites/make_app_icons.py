#!/usr/bin/env python3
"""Draws the browser build's app icons from the game's own logo sprite into web/icons/: the
home-screen icons (192 and 512 px), a maskable 512 px one whose logo stays inside the circle a
phone may cut it to, the apple-touch icon (180 px) and the favicon (32 px).

The logo's shapes are drawn again at each size (signed distances, not a scaled bitmap), over
the page's night-blue background.

    python3 tools/sprites/make_app_icons.py [output folder]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_sprites as ms  # noqa: E402

BACKGROUND_TOP, BACKGROUND_BOTTOM = ms.hexc('#262b4a'), ms.hexc('#181c30')


class Placed(ms.Canvas):
    """A canvas that draws the 128-grid design scaled by s about its centre (s < 1 leaves a margin)."""

    def __init__(self, size, s):
        super().__init__(size)
        self.s = s
        self.o = ms.N / 2 * (1 - s)

    def fill(self, f, color, box=(0, 0, ms.N, ms.N)):
        s, o = self.s, self.o
        shape = lambda x, y: f((x - o) / s, (y - o) / s) * s  # noqa: E731
        paint = (lambda x, y: color((x - o) / s, (y - o) / s)) if callable(color) else color
        placed = (box[0] * s + o, box[1] * s + o, box[2] * s + o, box[3] * s + o)
        super().fill(shape, paint, placed)

    def backdrop(self, radius):
        # Drawn on the full grid, unscaled: the whole square (radius 0) or a rounded tile.
        full = ms.rbox(ms.N / 2, ms.N / 2, ms.N / 2, ms.N / 2, radius)
        ms.Canvas.fill(self, full, ms.linear(BACKGROUND_TOP, BACKGROUND_BOTTOM, 0, 0, 0, ms.N))


def icon(size, logo_scale, radius):
    c = Placed(size, logo_scale)
    c.backdrop(radius)
    ms.logo(c)
    return c


# name: (pixels, logo scale, corner radius on the 128 grid). The maskable icon keeps its logo
# within the middle 80% (the safe circle) and fills every corner, so any mask shows no edge.
ICONS = {
    'icon-192.png': (192, 0.78, 26),
    'icon-512.png': (512, 0.78, 26),
    'icon-maskable-512.png': (512, 0.56, 0),
    'apple-touch-icon.png': (180, 0.72, 0),  # the phone rounds its corners itself
    'favicon-32.png': (32, 0.96, 20),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', '..', 'web', 'icons')
    os.makedirs(out, exist_ok=True)
    for name, (size, scale, radius) in ICONS.items():
        icon(size, scale, radius).save(os.path.join(out, name))
        print('wrote', os.path.join(out, name))


if __name__ == '__main__':
    main()
