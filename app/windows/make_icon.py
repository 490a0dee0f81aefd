#!/usr/bin/env python3
"""Draws tavrel.ico, the Windows program's icon, from the shapes of
app/install/tavrel.svg (the menu icon): a rounded square on the ERP's blue with
a sponsor network of three levels. Run it again after changing the picture:

    python3 app/windows/make_icon.py app/windows/tavrel.ico
"""
import struct
import sys
import zlib

BLUE = (0x1F, 0x4E, 0x8C)
WHITE = (0xFF, 0xFF, 0xFF)
GOLD = (0xF2, 0xB7, 0x05)
LINES = [((32, 16), (18, 32)), ((32, 16), (46, 32)), ((18, 32), (12, 48)),
         ((18, 32), (26, 48)), ((46, 32), (40, 48)), ((46, 32), (52, 48))]
CIRCLES = [((32, 16), 6), ((18, 32), 5), ((46, 32), 5), ((12, 48), 4),
           ((26, 48), 4), ((40, 48), 4), ((52, 48), 4)]


def in_rounded_square(x, y):
    left, top, right, bottom, r = 2, 2, 62, 62, 10
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + r), right - r)
    cy = min(max(y, top + r), bottom - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def near_line(x, y, a, b, half_width=1.5):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    px, py = ax + t * dx, ay + t * dy
    return (x - px) ** 2 + (y - py) ** 2 <= half_width ** 2


def colour_at(x, y):
    """The picture's colour at a point of its 64-unit square, or None outside."""
    if not in_rounded_square(x, y):
        return None
    colour = BLUE
    if any(near_line(x, y, a, b) for a, b in LINES):
        colour = WHITE
    if any((x - cx) ** 2 + (y - cy) ** 2 <= r * r for (cx, cy), r in CIRCLES):
        colour = GOLD
    return colour


def render(size, samples=4):
    """Rows of (r, g, b, a), each pixel averaged over samples x samples points."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = n = 0
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) * 64 / size
                    y = (py + (sy + 0.5) / samples) * 64 / size
                    c = colour_at(x, y)
                    if c:
                        r, g, b, n = r + c[0], g + c[1], b + c[2], n + 1
            total = samples * samples
            row.append((r // n, g // n, b // n, 255 * n // total) if n else (0, 0, 0, 0))
        rows.append(row)
    return rows


def bmp_entry(rows):
    size = len(rows)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b''.join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytes(mask_stride * size)  # the alpha channel decides
    return header + pixels + mask


def png_entry(rows):
    size = len(rows)
    raw = b''.join(b'\0' + b''.join(bytes(p) for p in row) for row in rows)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack(
            '>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def main(out):
    sizes = [16, 24, 32, 48, 64, 256]
    images = [png_entry(render(s)) if s == 256 else bmp_entry(render(s)) for s in sizes]
    directory = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, data in zip(sizes, images):
        directory += struct.pack('<BBBBHHII', s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(out, 'wb') as f:
        f.write(directory + b''.join(images))


if __name__ == '__main__':
    main(sys.argv[1])
