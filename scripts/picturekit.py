"""Flat pictures drawn from shapes, written as PNG with the standard library only.

A shape is a predicate on a point; a picture is (width, height, layers), its layers (shape,
colour) painted in order, where a colour is RGB or a function of the point giving RGBA with alpha
from 0 to 1. render() samples each pixel SUPERSAMPLE x SUPERSAMPLE times to smooth the edges, so
the same picture always gives the same bytes. Used by the scripts that make the images of
resources/images/.
"""

import math
import struct
import zlib

# Samples per pixel along each axis; edges are smoothed by averaging them.
SUPERSAMPLE = 4


def rounded_square(radius):
    def inside(x, y):
        cx = min(max(x, radius), 1 - radius)
        cy = min(max(y, radius), 1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r ** 2


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def ring(cx, cy, r_out, r_in):
    def inside(x, y):
        d = (x - cx) ** 2 + (y - cy) ** 2
        return r_in ** 2 <= d <= r_out ** 2
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def arc_band(cx, cy, r_out, r_in, start_deg, end_deg):
    """A ring segment from start_deg anticlockwise to end_deg (on screen, from the positive x
    axis); end_deg may pass 360."""
    def inside(x, y):
        dx, dy = x - cx, cy - y
        if not r_in ** 2 <= dx * dx + dy * dy <= r_out ** 2:
            return False
        angle = math.degrees(math.atan2(dy, dx)) % 360
        if angle < start_deg:
            angle += 360
        return angle <= end_deg
    return inside


def stroke(points, width):
    """A polyline drawn with round caps and joins."""
    half = width / 2
    segments = list(zip(points, points[1:]))

    def near(x, y, a, b):
        (ax, ay), (bx, by) = a, b
        dx, dy = bx - ax, by - ay
        t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)
        t = min(max(t, 0.0), 1.0)
        return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= half * half

    return lambda x, y: any(near(x, y, a, b) for a, b in segments)


def polygon(points):
    # Even-odd rule.
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def both(a, b):
    return lambda x, y: a(x, y) and b(x, y)


def either(*shapes):
    return lambda x, y: any(shape(x, y) for shape in shapes)


def render(picture, scale):
    """Rows of straight (not premultiplied) RGBA bytes."""
    width, height, layers = picture
    columns, lines = width * scale, height * scale
    step = 1.0 / (scale * SUPERSAMPLE)
    samples = SUPERSAMPLE * SUPERSAMPLE
    rows = []
    for py in range(lines):
        row = bytearray()
        for px in range(columns):
            r = g = b = a = 0.0
            for sy in range(SUPERSAMPLE):
                y = (py * SUPERSAMPLE + sy + 0.5) * step
                for sx in range(SUPERSAMPLE):
                    x = (px * SUPERSAMPLE + sx + 0.5) * step
                    colour = None
                    for shape, fill in layers:
                        if shape(x, y):
                            colour = fill(x, y) if callable(fill) else fill + (1.0,)
                    if colour is not None:
                        # Premultiplied while summing, so a faint sample adds little colour.
                        r += colour[0] * colour[3]
                        g += colour[1] * colour[3]
                        b += colour[2] * colour[3]
                        a += colour[3]
            if a:
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / samples)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return columns, lines, rows


def png(columns, lines, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", columns, lines, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write(path, picture, scale):
    with open(path, "wb") as f:
        f.write(png(*render(picture, scale)))
