#!/usr/bin/env python3
"""Draws the playback images and the sample server's radio clips.

Writes, relative to the repository:
  resources/images/loading.gif          a turning ring of dots (8 frames)
  resources/images/sound_play@2x.gif    a row's play button, its ring breathing (3 frames)
  resources/images/sound_stop@2x.gif    a row's button while it plays: moving level bars (4 frames)
  resources/images/PAUSE.png            the radio tab's pause button
  resources/images/PLAY_TOP.png         the radio tab's play button
  resources/images/NEXT.png, PREVIUS.png  the radio tab's next and previous buttons
  resources/newsserver/uploadfile/radio/live1.wav .. live3.wav   one-second tones

Standard library only; the output is the same on every run.
"""

import math
import os
import struct
import wave
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
IMAGES = os.path.join(ROOT, "resources", "images")
RADIO = os.path.join(ROOT, "resources", "newsserver", "uploadfile", "radio")

# Index 0 is transparent in the GIFs.
PALETTE = [
    (0, 0, 0),        # 0 clear
    (255, 255, 255),  # 1 white
    (46, 184, 92),    # 2 green
    (30, 120, 60),    # 3 dark green
    (120, 214, 150),  # 4 light green
    (60, 60, 60),     # 5 dark grey
    (150, 150, 150),  # 6 grey
    (210, 210, 210),  # 7 light grey
]
PALETTE += [(0, 0, 0)] * (16 - len(PALETTE))


def canvas(size):
    return [[0] * size for _ in range(size)]


def disc(pixels, cx, cy, r, colour):
    for y, row in enumerate(pixels):
        for x in range(len(row)):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                row[x] = colour


def ring(pixels, cx, cy, r_out, r_in, colour):
    for y, row in enumerate(pixels):
        for x in range(len(row)):
            d = (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2
            if r_in * r_in <= d <= r_out * r_out:
                row[x] = colour


def triangle(pixels, left, top, bottom, tip_x, colour):
    """A triangle pointing right: a vertical edge at left from top to bottom, its tip at tip_x."""
    mid = (top + bottom) / 2
    for y, row in enumerate(pixels):
        for x in range(len(row)):
            px, py = x + 0.5, y + 0.5
            if px < left or px > tip_x:
                continue
            half = (bottom - top) / 2 * (1 - (px - left) / (tip_x - left))
            if abs(py - mid) <= half:
                row[x] = colour


def box(pixels, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(len(pixels), y1)):
        for x in range(max(0, x0), min(len(pixels[y]), x1)):
            pixels[y][x] = colour


# --- GIF ---------------------------------------------------------------------------------------

def lzw_literal_codes(indices, min_code_size):
    """Every pixel as a literal code, with a clear code often enough that the code width never
    grows: valid LZW that any decoder reads."""
    clear = 1 << min_code_size
    end = clear + 1
    width = min_code_size + 1
    codes = []
    for i, index in enumerate(indices):
        if i % 12 == 0:
            codes.append(clear)
        codes.append(index)
    codes.append(end)
    out = bytearray()
    bits = 0
    nbits = 0
    for code in codes:
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for at in range(0, len(data), 255):
        chunk = data[at:at + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def write_gif(path, frames, delay_cs):
    size = len(frames[0])
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", size, size, 0xF3, 0, 0)  # 16-colour global table
    for r, g, b in PALETTE:
        out += bytes((r, g, b))
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for pixels in frames:
        # Restore to background after each frame, index 0 transparent.
        out += b"\x21\xF9\x04" + struct.pack("<BHB", (2 << 2) | 1, delay_cs, 0) + b"\x00"
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, size, size, 0)
        out.append(4)
        out += sub_blocks(lzw_literal_codes([i for row in pixels for i in row], 4))
    out.append(0x3B)
    with open(path, "wb") as f:
        f.write(out)


# --- PNG ---------------------------------------------------------------------------------------

def write_png(path, pixels):
    size = len(pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for index in row:
            r, g, b = PALETTE[index]
            raw += bytes((r, g, b, 0 if index == 0 else 255))
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    out += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    out += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(out)


# --- The pictures ------------------------------------------------------------------------------

def loading_frames():
    size = 32
    frames = []
    for step in range(8):
        pixels = canvas(size)
        for dot in range(8):
            angle = 2 * math.pi * dot / 8 - math.pi / 2
            x = 16 + 11 * math.cos(angle)
            y = 16 + 11 * math.sin(angle)
            lag = (step - dot) % 8
            colour = 2 if lag == 0 else (4 if lag in (1, 2) else 7)
            disc(pixels, x, y, 3.2 if lag == 0 else 2.6, colour)
        frames.append(pixels)
    return frames


def sound_play_frames():
    size = 44
    frames = []
    for shade in (2, 4, 3):
        pixels = canvas(size)
        ring(pixels, 22, 22, 20, 17, shade)
        triangle(pixels, 17, 12, 32, 32, 2)
        frames.append(pixels)
    return frames


def sound_stop_frames():
    size = 44
    levels = [(10, 18, 6), (16, 8, 14), (6, 14, 18), (14, 10, 8)]
    frames = []
    for heights in levels:
        pixels = canvas(size)
        disc(pixels, 22, 22, 20, 2)
        for i, h in enumerate(heights):
            x = 13 + i * 7
            box(pixels, x, 31 - h, x + 4, 31, 1)
        frames.append(pixels)
    return frames


def pause_image():
    pixels = canvas(30)
    disc(pixels, 15, 15, 14, 5)
    box(pixels, 10, 8, 13, 22, 1)
    box(pixels, 17, 8, 20, 22, 1)
    return pixels


def play_top_image():
    pixels = canvas(30)
    disc(pixels, 15, 15, 14, 5)
    triangle(pixels, 11, 8, 22, 22, 1)
    return pixels


def next_image():
    pixels = canvas(30)
    disc(pixels, 15, 15, 14, 5)
    triangle(pixels, 8, 9, 21, 15.5, 1)
    triangle(pixels, 15, 9, 21, 22.5, 1)
    return pixels


def previus_image():
    return [list(reversed(row)) for row in next_image()]


# --- The sounds --------------------------------------------------------------------------------

def write_tone(path, frequency, seconds=1.0, rate=8000):
    frames = bytearray()
    count = int(seconds * rate)
    for n in range(count):
        # Unsigned 8-bit, faded in and out so the clip starts and ends without a click.
        fade = min(1.0, n / 200, (count - n) / 200)
        value = 128 + int(round(90 * fade * math.sin(2 * math.pi * frequency * n / rate)))
        frames.append(max(0, min(255, value)))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def main():
    os.makedirs(IMAGES, exist_ok=True)
    os.makedirs(RADIO, exist_ok=True)
    write_gif(os.path.join(IMAGES, "loading.gif"), loading_frames(), 10)
    write_gif(os.path.join(IMAGES, "sound_play@2x.gif"), sound_play_frames(), 40)
    write_gif(os.path.join(IMAGES, "sound_stop@2x.gif"), sound_stop_frames(), 20)
    write_png(os.path.join(IMAGES, "PAUSE.png"), pause_image())
    write_png(os.path.join(IMAGES, "PLAY_TOP.png"), play_top_image())
    write_png(os.path.join(IMAGES, "NEXT.png"), next_image())
    write_png(os.path.join(IMAGES, "PREVIUS.png"), previus_image())
    for number, frequency in ((1, 440), (2, 554), (3, 659)):
        write_tone(os.path.join(RADIO, "live%d.wav" % number), frequency)


if __name__ == "__main__":
    main()
