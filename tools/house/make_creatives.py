#!/usr/bin/env python3
"""Draws the desktop's house-ad creatives: flat PNGs of our own, one background colour each with a
lighter band across the middle and a dark frame, small enough to keep in the repository.

Run from the repository root: tools/house/make_creatives.py (writes assets/publisher/house/)."""

import os
import struct
import zlib

OUT = os.path.join("assets", "publisher", "house")

# name, width, height, background, band
CREATIVES = [
    ("slingshot_interstitial", 360, 640, (232, 72, 40), (255, 200, 60)),
    ("garage_interstitial", 360, 640, (40, 96, 200), (120, 220, 255)),
    ("coins_rewarded", 360, 640, (36, 150, 70), (250, 220, 70)),
    ("nitro_rewarded", 360, 640, (120, 50, 170), (240, 140, 255)),
    ("roads_banner", 320, 50, (30, 30, 30), (250, 190, 30)),
    ("worlds_banner", 320, 50, (20, 120, 130), (230, 250, 250)),
]


def png(width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)  # 8-bit RGB
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + \
        chunk(b"IEND", b"")


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, width, height, background, band in CREATIVES:
        frame = max(2, min(width, height) // 20)
        top, bottom = height * 2 // 5, height * 3 // 5

        def pixel(x, y):
            if x < frame or y < frame or x >= width - frame or y >= height - frame:
                return (16, 16, 16)
            return band if top <= y < bottom else background

        with open(os.path.join(OUT, name + ".png"), "wb") as f:
            f.write(png(width, height, pixel))


if __name__ == "__main__":
    main()
