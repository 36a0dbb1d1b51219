#!/usr/bin/env python3
"""Draws the images that the account forms name into resources/images/.

Our own simple flat artwork, given in points and written at scale 1 (NAME.png) and 2
(NAME@2x.png). Only the standard library is used and the output is the same on every run:

    python3 scripts/make-account-images.py [output folder]

  CELL_ACCESSORY_LEFT   the choice row's arrow in Uyghur, pointing left into the chooser, 27 x 26
  CELL_ACCESSORY_RIGHT  the same in Chinese, pointing right
  SELECTION             the agreement's tick box, empty, 15 x 15
  SELECTED              the same, ticked
  varok_logo            the account page's picture until the avatar has loaded, 100 x 100
  img_camera            the camera over an empty picture of the forms, 40 x 32
  UPLOAD_ID             the same over the identity card's picture: a card with a camera, 60 x 44
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from picturekit import both, circle, either, rect, ring, stroke, write  # noqa: E402

ARROW_GREY = (170, 170, 170)
BOX_GREY = (150, 150, 150)
RED = (203, 0, 0)
WHITE = (255, 255, 255)
FIGURE_GREY = (190, 190, 190)
LOGO_GREY = (225, 225, 225)


def accessory(left):
    points = [(16, 7), (10, 13), (16, 19)] if left else [(11, 7), (17, 13), (11, 19)]
    return 27, 26, [(stroke(points, 2.2), ARROW_GREY)]


def box(ticked):
    frame = either(rect(0.5, 0.5, 14.5, 1.7), rect(0.5, 13.3, 14.5, 14.5),
                   rect(0.5, 0.5, 1.7, 14.5), rect(13.3, 0.5, 14.5, 14.5))
    layers = [(frame, BOX_GREY)]
    if ticked:
        tick = stroke([(3.5, 7.5), (6.5, 10.5), (11.5, 4.5)], 2)
        layers = [(rect(0.5, 0.5, 14.5, 14.5), RED), (tick, WHITE)]
    return 15, 15, layers


def logo():
    # A head and shoulders on a pale disc: a person whose picture has not come yet.
    return 100, 100, [(circle(50, 50, 48), LOGO_GREY), (circle(50, 40, 16), FIGURE_GREY),
                      (both(circle(50, 96, 34), circle(50, 50, 48)), FIGURE_GREY)]


def camera_shapes(x, y, w, h):
    # A body with a bump on top and a ring of a lens; the inside of the lens stays open.
    body = either(rect(x, y + h * 0.22, x + w, y + h), rect(x + w * 0.3, y, x + w * 0.7, y + h * 0.3))
    lens = ring(x + w / 2, y + h * 0.6, h * 0.3, h * 0.2)
    return body, lens


def camera():
    body, lens = camera_shapes(4, 4, 32, 24)
    return 40, 32, [(body, WHITE), (lens, FIGURE_GREY)]


def upload_id():
    card = rect(2, 2, 58, 42)
    body, lens = camera_shapes(20, 12, 20, 16)
    return 60, 44, [(card, WHITE), (rect(6, 6, 16, 16), FIGURE_GREY), (body, RED), (lens, WHITE)]


IMAGES = {
    "CELL_ACCESSORY_LEFT": accessory(True),
    "CELL_ACCESSORY_RIGHT": accessory(False),
    "SELECTION": box(False),
    "SELECTED": box(True),
    "varok_logo": logo(),
    "img_camera": camera(),
    "UPLOAD_ID": upload_id(),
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
