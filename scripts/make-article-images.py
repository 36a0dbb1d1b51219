#!/usr/bin/env python3
"""Draws the images of the article pages into resources/images/.

The bottom bar's icons (about, settings, favourite at rest and chosen, home) and the more menu's
row icons (font size, copy link, open in the browser, edit, remove). Our own simple artwork, drawn
from shapes with the standard library only; every image is written at 1x (NAME.png) and 2x
(NAME@2x.png), and the output is the same on every run:

    python3 scripts/make-article-images.py [output folder]
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from picturekit import circle, either, polygon, rect, ring, stroke, write  # noqa: E402

WHITE = (255, 255, 255)
GREY = (128, 128, 128)
DARK = (40, 40, 40)
RED = (158, 2, 2)


def CLEAR(x, y):
    return (0, 0, 0, 0)


def about(c):
    return [(ring(0.5, 0.5, 0.42, 0.34), c), (circle(0.5, 0.3, 0.06), c),
            (rect(0.45, 0.42, 0.55, 0.74), c)]


def settings(c):
    teeth = []
    for i in range(8):
        a = math.pi * 2 * i / 8
        x, y = 0.5 + 0.36 * math.cos(a), 0.5 + 0.36 * math.sin(a)
        teeth.append(circle(x, y, 0.09))
    return [(either(circle(0.5, 0.5, 0.32), *teeth), c), (circle(0.5, 0.5, 0.13), CLEAR)]


def star(c, filled=True):
    points = []
    for i in range(10):
        a = -math.pi / 2 + math.pi * i / 5
        r = 0.45 if i % 2 == 0 else 0.19
        points.append((0.5 + r * math.cos(a), 0.53 + r * math.sin(a)))
    layers = [(polygon(points), c)]
    if not filled:
        inner = [(0.5 + (x - 0.5) * 0.6, 0.53 + (y - 0.53) * 0.6) for x, y in points]
        layers.append((polygon(inner), CLEAR))
    return layers


def home(c):
    roof = polygon([(0.5, 0.1), (0.95, 0.5), (0.05, 0.5)])
    body = rect(0.2, 0.46, 0.8, 0.92)
    door = rect(0.42, 0.62, 0.58, 0.92)
    return [(roof, c), (body, c), (door, CLEAR)]


def font_size(c):
    big = stroke([(0.08, 0.9), (0.33, 0.12), (0.58, 0.9)], 0.09)
    bar = rect(0.18, 0.58, 0.48, 0.66)
    small = stroke([(0.58, 0.9), (0.74, 0.42), (0.9, 0.9)], 0.07)
    return [(big, c), (bar, c), (small, c)]


def copy_link(c):
    return [(ring(0.36, 0.58, 0.24, 0.15), c), (ring(0.64, 0.42, 0.24, 0.15), c)]


def browser(c):
    needle = polygon([(0.68, 0.32), (0.44, 0.44), (0.32, 0.68), (0.56, 0.56)])
    return [(ring(0.5, 0.5, 0.44, 0.36), c), (needle, c)]


def edit(c):
    body = polygon([(0.7, 0.1), (0.9, 0.3), (0.38, 0.82), (0.18, 0.62)])
    tip = polygon([(0.16, 0.66), (0.34, 0.84), (0.1, 0.9)])
    return [(body, c), (tip, c)]


def remove(c):
    lid = rect(0.15, 0.18, 0.85, 0.26)
    handle = rect(0.4, 0.1, 0.6, 0.18)
    can = polygon([(0.22, 0.3), (0.78, 0.3), (0.72, 0.92), (0.28, 0.92)])
    slots = either(rect(0.38, 0.4, 0.43, 0.82), rect(0.57, 0.4, 0.62, 0.82))
    return [(lid, c), (handle, c), (can, c), (slots, CLEAR)]


def images():
    return {
        "ABOUT_UG": (25, about(GREY)),
        "SETTINGS_UG": (25, settings(GREY)),
        "FAVORITE_UG": (25, star(GREY, filled=False)),
        "COLLECTED": (25, star(WHITE)),
        "HOME_UG": (25, home(GREY)),
        "img_font_size": (22, font_size(DARK)),
        "img_copy_url": (22, copy_link(DARK)),
        "img_safari_open": (22, browser(DARK)),
        "edit_black": (22, edit(DARK)),
        "remove_black": (22, remove(RED)),
    }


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
