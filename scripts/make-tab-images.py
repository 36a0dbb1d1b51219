#!/usr/bin/env python3
"""Draws the images of the main tab shell into resources/images/.

The tab icons (grey for a tab at rest, white for the selected one), the start logo, the floating
share button's glyph, the three pictures of the floating radio control, the application icon that
stands in as a WeChat thumbnail and the share thumbnail. Our own simple artwork, drawn from shapes
with the standard library only; every image is written at 1x (NAME.png) and 2x (NAME@2x.png), and
the output is the same on every run:

    python3 scripts/make-tab-images.py [output folder]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from picturekit import (arc_band, both, circle, ellipse, either, polygon, rect,  # noqa: E402
                        rounded_square, stroke, write)

WHITE = (255, 255, 255)
GREY = (106, 106, 106)
RED = (158, 2, 2)


def person(c):
    head = circle(0.5, 0.3, 0.17)
    shoulders = both(ellipse(0.5, 0.95, 0.36, 0.38), rect(0, 0, 1, 0.92))
    return [(head, c), (shoulders, c)]


def pencil(c):
    body = polygon([(0.7, 0.1), (0.9, 0.3), (0.38, 0.82), (0.18, 0.62)])
    tip = polygon([(0.16, 0.66), (0.34, 0.84), (0.1, 0.9)])
    line = rect(0.1, 0.92, 0.9, 0.97)
    return [(body, c), (tip, c), (line, c)]


def video(c):
    frame = both(rounded_square(0.16), lambda x, y: 0.18 <= y <= 0.82)
    inner = rect(0.1, 0.26, 0.9, 0.74)
    play = polygon([(0.4, 0.36), (0.66, 0.5), (0.4, 0.64)])
    return [(frame, c), (inner, lambda x, y: (0, 0, 0, 0)), (play, c)]


def audio(c):
    band = arc_band(0.5, 0.55, 0.4, 0.32, 0, 180)
    left = rect(0.1, 0.55, 0.18, 0.85)
    right = rect(0.82, 0.55, 0.9, 0.85)
    cups = either(rect(0.08, 0.58, 0.3, 0.9), rect(0.7, 0.58, 0.92, 0.9))
    return [(band, c), (left, c), (right, c), (cups, c)]


def picture(c):
    frame = both(rounded_square(0.1), lambda x, y: 0.15 <= y <= 0.85)
    inner = rect(0.1, 0.23, 0.9, 0.77)
    hills = polygon([(0.1, 0.77), (0.38, 0.45), (0.58, 0.65), (0.7, 0.55), (0.9, 0.77)])
    sun = circle(0.72, 0.36, 0.07)
    clear = (0, 0, 0, 0)
    return [(frame, c), (inner, lambda x, y: clear), (hills, c), (sun, c)]


def home(c):
    roof = polygon([(0.5, 0.1), (0.95, 0.5), (0.05, 0.5)])
    body = rect(0.2, 0.46, 0.8, 0.92)
    door = rect(0.42, 0.62, 0.58, 0.92)
    return [(roof, c), (body, c), (door, lambda x, y: (0, 0, 0, 0))]


def logo():
    v = polygon([(0.2, 0.3), (0.36, 0.3), (0.5, 0.68), (0.64, 0.3), (0.8, 0.3), (0.58, 0.86),
                 (0.42, 0.86)])
    return [(rounded_square(0.2), RED), (v, WHITE)]


def share_glyph():
    dots = [(0.72, 0.22), (0.26, 0.5), (0.72, 0.78)]
    lines = stroke([dots[0], dots[1], dots[2]], 0.07)
    return [(lines, WHITE)] + [(circle(x, y, 0.13), WHITE) for x, y in dots]


def radio(waves):
    cx, cy = 0.5, 0.62
    layers = [(circle(cx, cy, 0.07), WHITE), (rect(0.47, 0.62, 0.53, 0.85), WHITE)]
    for i in range(waves):
        r = 0.17 + 0.1 * i
        layers.append((arc_band(cx, cy, r + 0.04, r, 35, 145), WHITE))
    return layers


def thumbnail():
    return [(rect(0, 0, 1, 1), RED)] + logo()[1:]


def images():
    out = {}
    for name, glyph in (("user", person), ("edit", pencil), ("video", video), ("audio", audio),
                        ("home", home)):
        out[name + "-gray"] = (25, glyph(GREY))
        out[name] = (25, glyph(WHITE))
    out["picture-gray"] = (25, picture(GREY))
    out["picture-white"] = (25, picture(WHITE))
    out["Logo"] = (60, logo())
    out["tabbar_share_selected"] = (30, share_glyph())
    for n in (1, 2, 3):
        out["RADIO_GIF_%d" % n] = (50, radio(n))
    out["Icon-76"] = (76, logo())
    out["share_thumbnail"] = (60, thumbnail())
    return out


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "images")
    os.makedirs(out, exist_ok=True)
    for name, (points, layers) in images().items():
        for suffix, scale in (("", 1), ("@2x", 2)):
            path = os.path.join(out, name + suffix + ".png")
            write(path, (1, 1, layers), points * scale)
            print(path)


if __name__ == "__main__":
    main()
