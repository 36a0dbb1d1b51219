#!/usr/bin/env python3
"""Draws the images that the settings screens name into resources/images/.

Our own simple flat artwork, given in points and written at scale 1 (NAME.png) and 2
(NAME@2x.png). Only the standard library is used and the output is the same on every run:

    python3 scripts/make-settings-images.py [output folder]

  SELECTION1      the tick of the chosen row of a choice list, 18 x 17
  img_varok_media the about page's logo on its black band, 165 x 66
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from picturekit import circle, either, rect, stroke, write  # noqa: E402

RED = (203, 0, 0)
WHITE = (255, 255, 255)
GREY = (159, 159, 159)


def tick():
    return 18, 17, [(stroke([(2.5, 9), (7, 13.5), (15.5, 3.5)], 2.6), RED)]


def logo():
    # A red disc with a white "V" beside three bars of text: the name without letters.
    mark = either(circle(33, 33, 30))
    v = stroke([(19, 19), (33, 48), (47, 19)], 6)
    bars = either(rect(74, 16, 160, 27), rect(74, 31, 140, 40), rect(74, 44, 150, 50))
    return 165, 66, [(mark, RED), (v, WHITE), (bars, GREY)]


IMAGES = {
    "SELECTION1": tick(),
    "img_varok_media": logo(),
}


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "images")
    os.makedirs(out, exist_ok=True)
    for name, picture in IMAGES.items():
        for scale in (1, 2):
            suffix = "" if scale == 1 else "@%dx" % scale
            path = os.path.join(out, name + suffix + ".png")
            write(path, picture, scale)
            print(path)


if __name__ == "__main__":
    main()
