#!/usr/bin/env python3
"""Draws the playback images and the sample server's radio clips.

Writes, relative to the repository:
  resources/images/loading.gif          a turning ring of dots (8 frames)
  resources/images/sound_play@2x.gif    a row's play button, its ring breathing (3 frames)
  resources/images/sound_stop@2x.gif    a row's button while it plays: moving level bars (4 frames)
  resources/images/PAUSE.png            the radio tab's pause button
  resources/images/PLAY_TOP.png         the radio tab's play button
  resources/images/NEXT.png, PREVIUS.png  the radio tab's next and previous buttons
  resources/newsserver/uploadfile/radio/live1.wav .. live3.wav   one-second tones, short enough
                                        for the player's tests to play to their end
  resources/newsserver/uploadfile/radio/live1.mp3 .. live3.mp3   the live radio's programmes
  resources/newsserver/uploadfile/sound/...mp3   the sounds the fixtures' articles and radio
                                        programmes name (SOUNDS below)

The sounds the fixtures name last half a minute: long enough to hear, and for the player's
controls to be seen playing. They are small tunes in low-bitrate mono MP3 (about 1 KB a second),
encoded by GStreamer's lamemp3enc, which the application's own player stack provides; the rest is
standard library only. The output is the same on every run.
"""

import ctypes
import tempfile

import math
import os
import struct
import wave
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
IMAGES = os.path.join(ROOT, "resources", "images")
UPLOAD = os.path.join(ROOT, "resources", "newsserver", "uploadfile")
RADIO = os.path.join(UPLOAD, "radio")

# The long sounds, under the upload folder, each with its tune: the first note (semitones above
# middle C) and the seconds a note lasts. The fixture scripts name the programme sound.
PROGRAMME_SOUND = "sound/2016/05/09/d23f128b2f33.mp3"
SOUNDS = [
    (PROGRAMME_SOUND, 0, 0.40),
    ("sound/2016/05/12/f2a752e6b438.mp3", 5, 0.35),
    ("sound/2016/05/12/95315d9dc9f8.mp3", -3, 0.45),
    ("sound/2016/05/11/e8e20ed90475.mp3", 2, 0.30),
    ("radio/live1.mp3", 0, 0.50),
    ("radio/live2.mp3", 4, 0.40),
    ("radio/live3.mp3", 7, 0.30),
]
SOUND_SECONDS = 30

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


def write_tune(path, first_note, note_seconds, seconds=SOUND_SECONDS, rate=8000):
    """A pentatonic tune going up and down, signed 16-bit mono WAV."""
    steps = [0, 2, 4, 7, 9, 12, 9, 7, 4, 2]
    per_note = int(note_seconds * rate)
    frames = bytearray()
    total = int(seconds * rate)
    n = 0
    while n < total:
        frequency = 261.63 * 2 ** ((first_note + steps[(n // per_note) % len(steps)]) / 12)
        for i in range(min(per_note, total - n)):
            # Each note starts softly and dies away, as a plucked string does.
            fade = min(1.0, i / 80, (per_note - i) / 400)
            frames += struct.pack("<h", int(9000 * fade * math.sin(2 * math.pi * frequency * i / rate)))
        n += per_note
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def encode_mp3(wav_path, mp3_path):
    """Encodes a WAV file as 8 kbit/s constant-bitrate MP3 with GStreamer."""
    gst = ctypes.CDLL("libgstreamer-1.0.so.0")
    gst.gst_init(None, None)
    gst.gst_parse_launch.restype = ctypes.c_void_p
    gst.gst_parse_launch.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_void_p)]
    gst.gst_element_set_state.argtypes = [ctypes.c_void_p, ctypes.c_int]
    gst.gst_element_get_bus.restype = ctypes.c_void_p
    gst.gst_element_get_bus.argtypes = [ctypes.c_void_p]
    gst.gst_bus_timed_pop_filtered.restype = ctypes.c_void_p
    gst.gst_bus_timed_pop_filtered.argtypes = [ctypes.c_void_p, ctypes.c_uint64, ctypes.c_int]
    gst.gst_message_get_structure.restype = ctypes.c_void_p
    gst.gst_message_get_structure.argtypes = [ctypes.c_void_p]
    gst.gst_mini_object_unref.argtypes = [ctypes.c_void_p]
    gst.gst_object_unref.argtypes = [ctypes.c_void_p]
    description = (
        'filesrc location="%s" ! wavparse ! audioconvert ! '
        "lamemp3enc target=bitrate bitrate=8 cbr=true ! "
        'filesink location="%s"' % (wav_path, mp3_path))
    error = ctypes.c_void_p()
    pipeline = gst.gst_parse_launch(description.encode(), ctypes.byref(error))
    if not pipeline or error.value:
        raise SystemExit("GStreamer cannot encode MP3 here (lamemp3enc, from "
                         "gstreamer1.0-plugins-good, is needed)")
    playing, null = 4, 1
    eos, failed = 1 << 0, 1 << 1
    gst.gst_element_set_state(pipeline, playing)
    bus = gst.gst_element_get_bus(pipeline)
    message = gst.gst_bus_timed_pop_filtered(bus, 0xFFFFFFFFFFFFFFFF, eos | failed)
    # The end of the stream carries no details; an error does.
    ended = bool(message) and not gst.gst_message_get_structure(message)
    gst.gst_element_set_state(pipeline, null)
    if message:
        gst.gst_mini_object_unref(message)
    gst.gst_object_unref(bus)
    gst.gst_object_unref(pipeline)
    if not ended:
        raise SystemExit("GStreamer failed to encode %s" % mp3_path)


def write_sounds():
    with tempfile.TemporaryDirectory() as scratch:
        for name, first_note, note_seconds in SOUNDS:
            path = os.path.join(UPLOAD, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            tune = os.path.join(scratch, "tune.wav")
            write_tune(tune, first_note, note_seconds)
            encode_mp3(tune, path)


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
    write_sounds()


if __name__ == "__main__":
    main()
