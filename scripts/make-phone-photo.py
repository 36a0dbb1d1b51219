#!/usr/bin/env python3
"""Writes a JPEG of a phone camera's size (3000 x 4000 unless told), with the standard library
only, for the walks that publish a photo: they make it at run time rather than keep megabytes
in the repository.

    python3 scripts/make-phone-photo.py OUT.jpg [WIDTH HEIGHT]

The picture is a sky over hills with a sun, drawn in flat 8 x 8 blocks with a grain that differs
from block to block, so that it is as large as its pixel size says (a baseline JPEG whose blocks
have only their average: one DC coefficient each, quantised by 1).
"""

import math
import struct
import sys

# The standard table of DC categories (luminance), as JPEG files commonly carry it.
DC_BITS = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]
DC_VALUES = list(range(12))
# Every block ends at once, so the AC table needs only the end of block.
AC_BITS = [1] + [0] * 15
AC_VALUES = [0x00]


def canonical_codes(bits, values):
    codes = {}
    code = 0
    k = 0
    for length in range(1, 17):
        for _ in range(bits[length - 1]):
            codes[values[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.count = 0

    def write(self, value, length):
        self.acc = (self.acc << length) | value
        self.count += length
        while self.count >= 8:
            self.count -= 8
            byte = (self.acc >> self.count) & 0xFF
            self.out.append(byte)
            if byte == 0xFF:
                self.out.append(0)  # stuffed, so no marker is read into the data
        self.acc &= (1 << self.count) - 1

    def finish(self):
        if self.count:
            self.write((1 << (8 - self.count)) - 1, 8 - self.count)
        return bytes(self.out)


def segment(marker, payload):
    return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload


def block_colour(bx, by, columns, rows):
    x, y = (bx + 0.5) / columns, (by + 0.5) / rows
    grain = ((bx * 73856093) ^ (by * 19349663)) % 23 - 11
    hill = 0.62 + 0.06 * math.sin(x * 9.0) + 0.03 * math.sin(x * 23.0 + 1.0)
    if (x - 0.72) ** 2 + ((y - 0.2) * rows / columns) ** 2 < 0.006:
        r, g, b = 255, 214, 90
    elif y > hill:
        r, g, b = 60 + 60 * (1 - y), 130 + 50 * (1 - y), 50
    else:
        r, g, b = 90 + 80 * y, 150 + 70 * y, 235
    return [max(0, min(255, int(c + grain))) for c in (r, g, b)]


def rgb_to_ycbcr(r, g, b):
    y = 0.299 * r + 0.587 * g + 0.114 * b
    cb = 128 - 0.168736 * r - 0.331264 * g + 0.5 * b
    cr = 128 + 0.5 * r - 0.418688 * g - 0.081312 * b
    return y, cb, cr


def jpeg(width, height):
    columns, rows = (width + 7) // 8, (height + 7) // 8
    dc = canonical_codes(DC_BITS, DC_VALUES)
    eob_code, eob_length = canonical_codes(AC_BITS, AC_VALUES)[0]
    bits = BitWriter()
    previous = [0, 0, 0]
    for by in range(rows):
        for bx in range(columns):
            for c, level in enumerate(rgb_to_ycbcr(*block_colour(bx, by, columns, rows))):
                # A flat block's DC coefficient is 8 times its level shifted to around 0.
                coefficient = int(round(8 * (level - 128)))
                diff = coefficient - previous[c]
                previous[c] = coefficient
                category = abs(diff).bit_length()
                code, length = dc[category]
                bits.write(code, length)
                if category:
                    bits.write(diff if diff > 0 else diff + (1 << category) - 1, category)
                bits.write(eob_code, eob_length)
    out = bytearray(b"\xff\xd8")
    out += segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    out += segment(0xDB, b"\x00" + b"\x01" * 64)
    out += segment(0xC0, struct.pack(">BHHB", 8, height, width, 3)
                   + b"\x01\x11\x00\x02\x11\x00\x03\x11\x00")
    out += segment(0xC4, b"\x00" + bytes(DC_BITS) + bytes(DC_VALUES))
    out += segment(0xC4, b"\x10" + bytes(AC_BITS) + bytes(AC_VALUES))
    out += segment(0xDA, b"\x03\x01\x00\x02\x00\x03\x00\x00\x3f\x00")
    out += bits.finish()
    out += b"\xff\xd9"
    return bytes(out)


def main():
    if len(sys.argv) not in (2, 4):
        sys.exit("usage: make-phone-photo.py OUT.jpg [WIDTH HEIGHT]")
    width, height = (int(sys.argv[2]), int(sys.argv[3])) if len(sys.argv) == 4 else (3000, 4000)
    data = jpeg(width, height)
    with open(sys.argv[1], "wb") as f:
        f.write(data)
    print(f"{sys.argv[1]}: {width} x {height}, {len(data)} bytes")


if __name__ == "__main__":
    main()
