#!/usr/bin/env python3
"""Builds rendalix-small.ico from the PNG images the Qt dialog uses
(src/app/resources/icons, drawn by src/app/resources/draw_icon.cpp), so that
both front ends show the same picture.

The icon holds 16 x 16 and 32 x 32 images in 16 colours, a 32 x 32 image in
256 colours, and 16, 32 and 48 pixel images with an alpha channel.

    src/app_win32/resources/make_icon.py [ICONS_FOLDER] [OUTPUT.ico]

Standard library only: the PNG files are decoded here.
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_ICONS = os.path.join(HERE, "..", "..", "app", "resources", "icons")
DEFAULT_OUTPUT = os.path.join(HERE, "rendalix-small.ico")


def read_png_rgba(path):
    """Returns (width, height, rows of (r, g, b, a) tuples) of an 8-bit RGBA PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace != 0:
        raise ValueError(f"{path}: only 8-bit RGBA without interlacing is read")
    raw = zlib.decompress(idat)
    stride, bpp = width * 4, 4
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = previous[i]
            up_left = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else up_left)
                line[i] = (line[i] + pred) & 0xFF
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        previous = line
    return width, height, rows


# The 16 colours every display has.
VGA_PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
    (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def palette_256():
    cube = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    greys = [(v, v, v) for v in range(8, 256, 11)][:24]
    return (VGA_PALETTE + cube + greys)[:256]


def nearest(palette, rgb):
    return min(range(len(palette)),
               key=lambda i: sum((a - b) ** 2 for a, b in zip(palette[i], rgb)))


def and_mask(width, height, rows):
    """1 where the pixel is transparent; bottom-up rows padded to 32 bits."""
    stride = ((width + 31) // 32) * 4
    out = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a < 128:
                line[x // 8] |= 0x80 >> (x % 8)
        out += line
    return bytes(out)


def bitmap_header(width, height, bits, colours):
    # The height counts the colour image and the mask.
    return struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bits, 0, 0, 0, 0, colours, 0)


def paletted_image(width, height, rows, palette, bits):
    colour_table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    stride = ((width * bits + 31) // 32) * 4
    pixels = bytearray()
    cache = {}
    for row in reversed(rows):
        line = bytearray(stride)
        for x, (r, g, b, a) in enumerate(row):
            index = 0 if a < 128 else cache.setdefault((r, g, b), nearest(palette, (r, g, b)))
            if bits == 4:
                line[x // 2] |= index << (4 if x % 2 == 0 else 0)
            else:
                line[x] = index
        pixels += line
    return (bitmap_header(width, height, bits, len(palette)) + colour_table + bytes(pixels) +
            and_mask(width, height, rows))


def alpha_image(width, height, rows):
    pixels = b"".join(struct.pack("<BBBB", b, g, r, a) for row in reversed(rows)
                      for r, g, b, a in row)
    return bitmap_header(width, height, 32, 0) + pixels + and_mask(width, height, rows)


def write_icon(path, images):
    """images: list of (width, height, colour count or 0, bits, bytes)."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    directory, bodies = b"", b""
    for width, height, colours, bits, body in images:
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, colours % 256, 0, 1,
                                 bits, len(body), offset + len(bodies))
        bodies += body
    with open(path, "wb") as f:
        f.write(header + directory + bodies)


def main():
    icons = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_ICONS
    output = sys.argv[2] if len(sys.argv) > 2 else DEFAULT_OUTPUT
    png = {size: read_png_rgba(os.path.join(icons, f"rendalix-small-{size}.png"))
           for size in (16, 32, 48)}
    images = []
    for size in (32, 16):
        w, h, rows = png[size]
        images.append((w, h, 16, 4, paletted_image(w, h, rows, VGA_PALETTE, 4)))
    w, h, rows = png[32]
    images.append((w, h, 0, 8, paletted_image(w, h, rows, palette_256(), 8)))
    for size in (16, 32, 48):
        w, h, rows = png[size]
        images.append((w, h, 0, 32, alpha_image(w, h, rows)))
    write_icon(output, images)


if __name__ == "__main__":
    main()
