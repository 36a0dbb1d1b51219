#!/usr/bin/env python3
"""Draws the start-up pictures: the launch images into resources/images/ and the sample news
server's splash advertisements into resources/newsserver/uploadfile/splash/.

Launch images, by the screens that choose them: Default@2x.png (640 x 960 pixels),
Default-568h@2x.png (640 x 1136) and Default-Portrait~ipad-1.png (768 x 1024). The three
advertisements (a vineyard, a desert sun, a lake) each come in the two phone sizes, named
NAME-WIDTHxHEIGHT.png, so that the server can answer a screen with the nearest size. Our own
flat artwork from shapes, standard library only; the output is the same on every run:

    python3 scripts/make-startup-images.py [repository folder]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import picturekit  # noqa: E402
from picturekit import ellipse, polygon, rect, rounded_square, write  # noqa: E402

# Full-screen pictures are large and smooth: one sample per pixel keeps the script quick, and
# the few hard edges are softened by the shapes' own gradients.
picturekit.SUPERSAMPLE = 1


def scaled(shape, width, height):
    """A shape drawn in unit coordinates, stretched over width x height pixels."""
    return lambda x, y: shape(x / width, y / height)


def vertical(top, bottom, width, height):
    del width

    def colour(x, y):
        t = min(max(y / height, 0.0), 1.0)
        return tuple(top[i] + (bottom[i] - top[i]) * t for i in range(3)) + (1.0,)
    return colour


def everywhere(x, y):
    return True


def launch(width, height):
    red_top, red_bottom = (176, 16, 16), (110, 0, 0)
    side = 0.34
    cx, cy = 0.5, 0.4
    aspect = width / height
    logo = rounded_square(0.22)
    tile = lambda x, y: abs(x - cx) <= side / 2 and abs((y - cy) / aspect) <= side / 2 and logo(
        (x - cx) / side + 0.5, (y - cy) / aspect / side + 0.5)
    mark = polygon([(0.36, 0.3), (0.44, 0.3), (0.5, 0.56), (0.56, 0.3), (0.64, 0.3),
                    (0.53, 0.7), (0.47, 0.7)])
    in_tile = lambda x, y: mark((x - cx) / side + 0.5, (y - cy) / aspect / side + 0.5)
    layers = [
        (everywhere, vertical(red_top, red_bottom, width, height)),
        (scaled(tile, width, height), (255, 255, 255)),
        (scaled(in_tile, width, height), (158, 2, 2)),
    ]
    return width, height, layers


def vineyard(width, height):
    aspect = width / height
    layers = [
        (everywhere, vertical((120, 190, 230), (230, 240, 210), width, height)),
        (scaled(ellipse(0.75, 0.16, 0.1, 0.1 * aspect), width, height), (255, 236, 160)),
        (scaled(ellipse(0.3, 1.05, 0.9, 0.45), width, height), (96, 160, 70)),
        (scaled(ellipse(0.85, 1.1, 0.7, 0.4), width, height), (70, 130, 50)),
    ]
    for row in range(4):
        for col in range(3 + row % 2):
            x = 0.32 + col * 0.09 - (row % 2) * 0.045
            y = 0.34 + row * 0.06
            layers.append((scaled(ellipse(x, y, 0.05, 0.05 * aspect), width, height),
                           (110, 40, 120)))
    layers.append((scaled(ellipse(0.5, 0.29, 0.12, 0.04 * aspect), width, height),
                   (60, 140, 60)))
    return width, height, layers


def desert(width, height):
    aspect = width / height
    layers = [
        (everywhere, vertical((250, 150, 60), (255, 220, 150), width, height)),
        (scaled(ellipse(0.5, 0.45, 0.22, 0.22 * aspect), width, height), (255, 245, 210)),
        (scaled(ellipse(0.2, 1.0, 0.7, 0.35), width, height), (214, 150, 80)),
        (scaled(ellipse(0.9, 1.05, 0.6, 0.4), width, height), (190, 120, 60)),
        (scaled(polygon([(0.62, 0.8), (0.66, 0.72), (0.7, 0.8)]), width, height), (120, 70, 40)),
    ]
    return width, height, layers


def lake(width, height):
    layers = [
        (everywhere, vertical((40, 70, 140), (150, 190, 230), width, height)),
        (scaled(polygon([(0.0, 0.62), (0.3, 0.3), (0.55, 0.62)]), width, height),
         (235, 240, 250)),
        (scaled(polygon([(0.35, 0.62), (0.7, 0.22), (1.0, 0.62)]), width, height),
         (210, 220, 240)),
        (scaled(rect(0.0, 0.62, 1.0, 1.0), width, height),
         vertical((30, 90, 150), (10, 50, 100), width, height)),
        (scaled(rect(0.2, 0.7, 0.6, 0.705), width, height), (200, 220, 240)),
        (scaled(rect(0.45, 0.78, 0.85, 0.785), width, height), (200, 220, 240)),
    ]
    return width, height, layers


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    images = os.path.join(root, "resources", "images")
    splash = os.path.join(root, "resources", "newsserver", "uploadfile", "splash")
    os.makedirs(splash, exist_ok=True)
    for name, (w, h) in (("Default@2x.png", (640, 960)), ("Default-568h@2x.png", (640, 1136)),
                         ("Default-Portrait~ipad-1.png", (768, 1024))):
        write(os.path.join(images, name), launch(w, h), 1)
    for name, picture in (("vineyard", vineyard), ("desert", desert), ("lake", lake)):
        for w, h in ((640, 960), (640, 1136)):
            write(os.path.join(splash, "%s-%dx%d.png" % (name, w, h)), picture(w, h), 1)


if __name__ == "__main__":
    main()
