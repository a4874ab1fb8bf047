#!/usr/bin/env python3
"""Draws the tool-bar bitmaps of the document output: the HTML viewer's bars (ylmaskres/bars: 16 and
32 pixels, plain on grey (192,192,192) and hot on magenta (255,0,255)) and the framed view's bar
(samlocht/res/bar.bmp, 20 pixels on grey) with the view's icon. Run again after changing the button
lists."""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
GREY, MAGENTA = (192, 192, 192), (255, 0, 255)


def sign(kind, n):
    """Pixels (x, y) -> colour of one button's sign in an n x n cell."""
    p = {}
    k = n / 16
    m = n - 1

    def put(x, y, c):
        if 0 <= x < n and 0 <= y < n:
            p[(int(round(x)), int(round(y)))] = c

    def line(x0, y0, x1, y1, c, w=1):
        steps = int(max(abs(x1 - x0), abs(y1 - y0), 1) * 2)
        for i in range(steps + 1):
            x, y = x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps
            for dx in range(w):
                for dy in range(w):
                    put(x + dx, y + dy, c)

    def rect(x0, y0, x1, y1, c, fill=False):
        for x in range(int(x0), int(x1) + 1):
            for y in range(int(y0), int(y1) + 1):
                if fill or x in (int(x0), int(x1)) or y in (int(y0), int(y1)):
                    put(x, y, c)

    def tri(points, c):
        xs, ys = [q[0] for q in points], [q[1] for q in points]
        for x in range(int(min(xs)), int(max(xs)) + 1):
            for y in range(int(min(ys)), int(max(ys)) + 1):
                s = []
                for i in range(3):
                    (ax, ay), (bx, by) = points[i], points[(i + 1) % 3]
                    s.append((bx - ax) * (y - ay) - (by - ay) * (x - ax))
                if all(v >= 0 for v in s) or all(v <= 0 for v in s):
                    put(x, y, c)

    w = max(1, round(k))
    green, blue, dark, red = (0, 128, 0), (0, 64, 160), (40, 40, 40), (176, 0, 0)
    if kind == 'back':
        tri([(1 * k, 8 * k), (7 * k, 2 * k), (7 * k, 14 * k)], green)
        rect(7 * k, 6 * k, 14 * k, 10 * k, green, True)
    elif kind == 'forward':
        tri([(m - 1 * k, 8 * k), (m - 7 * k, 2 * k), (m - 7 * k, 14 * k)], green)
        rect(m - 14 * k, 6 * k, m - 7 * k, 10 * k, green, True)
    elif kind == 'preview':
        rect(2 * k, 1 * k, 11 * k, 14 * k, dark)
        for t in range(0, 360, 3):
            a = math.radians(t)
            put(10 * k + 3.5 * k * math.cos(a), 9 * k + 3.5 * k * math.sin(a), blue)
        line(12.5 * k, 11.5 * k, 15 * k, 14.5 * k, blue, w)
    elif kind == 'print':
        rect(4 * k, 1 * k, 12 * k, 6 * k, dark)
        rect(1 * k, 6 * k, 15 * k, 11 * k, (96, 96, 96), True)
        rect(4 * k, 10 * k, 12 * k, 15 * k, (255, 255, 255), True)
        rect(4 * k, 10 * k, 12 * k, 15 * k, dark)
    elif kind == 'save':
        rect(1 * k, 1 * k, 14 * k, 14 * k, blue, True)
        rect(4 * k, 1 * k, 11 * k, 6 * k, (255, 255, 255), True)
        rect(4 * k, 9 * k, 11 * k, 14 * k, (220, 220, 220), True)
    elif kind == 'fontsize':
        line(1 * k, 14 * k, 5 * k, 2 * k, dark, w)
        line(5 * k, 2 * k, 9 * k, 14 * k, dark, w)
        line(3 * k, 9 * k, 7 * k, 9 * k, dark, w)
        line(10 * k, 14 * k, 12.5 * k, 7 * k, red, w)
        line(12.5 * k, 7 * k, 15 * k, 14 * k, red, w)
    elif kind == 'settings':
        for t in range(0, 360, 2):
            a = math.radians(t)
            r = 6 * k if (t // 30) % 2 == 0 else 4.5 * k
            line(8 * k, 8 * k, 8 * k + r * math.cos(a), 8 * k + r * math.sin(a), dark)
        rect(6.5 * k, 6.5 * k, 9.5 * k, 9.5 * k, (255, 255, 255), True)
    elif kind == 'prevdoc':
        tri([(2 * k, 8 * k), (11 * k, 2 * k), (11 * k, 14 * k)], blue)
        rect(12 * k, 2 * k, 14 * k, 14 * k, blue, True)
    elif kind == 'nextdoc':
        tri([(m - 2 * k, 8 * k), (m - 11 * k, 2 * k), (m - 11 * k, 14 * k)], blue)
        rect(m - 14 * k, 2 * k, m - 12 * k, 14 * k, blue, True)
    return p


def write_bmp(path, kinds, n, background, hot=False):
    width, height = n * len(kinds), n
    pixels = [[background] * width for _ in range(height)]
    for i, kind in enumerate(kinds):
        for (x, y), c in sign(kind, n).items():
            if hot:  # hot images are brighter
                c = tuple(min(255, v + 60) if v < 128 else v for v in c)
            pixels[y][i * n + x] = c
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for c in pixels[y]:
            line += bytes((c[2], c[1], c[0]))
        line += b'\0' * (row - len(line))
        data += line
    header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + data)


def write_ico(path, kind, n):
    """A one-image icon of a sign (32-bit, transparent around the sign)."""
    sign_px = sign(kind, n)
    pixels = bytearray()
    for y in range(n - 1, -1, -1):
        for x in range(n):
            c = sign_px.get((x, y))
            pixels += bytes((c[2], c[1], c[0], 255)) if c else bytes((0, 0, 0, 0))
    mask = bytes(((n + 31) // 32 * 4) * n)
    info = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = info + pixels + mask
    header = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', n, n, 0, 0, 1, 32, len(image), 22)
    with open(path, 'wb') as f:
        f.write(header + image)


VIEWER = ['back', 'forward', 'preview', 'print', 'save', 'fontsize', 'settings']
FRAMED = ['prevdoc', 'nextdoc', 'save', 'print', 'settings']

if __name__ == '__main__':
    bars = os.path.join(HERE, 'bars')
    os.makedirs(bars, exist_ok=True)
    write_bmp(os.path.join(bars, 'viewer32.bmp'), VIEWER, 32, GREY)
    write_bmp(os.path.join(bars, 'viewer32hot.bmp'), VIEWER, 32, MAGENTA, True)
    write_bmp(os.path.join(bars, 'viewer16.bmp'), VIEWER, 16, GREY)
    write_bmp(os.path.join(bars, 'viewer16hot.bmp'), VIEWER, 16, MAGENTA, True)
    write_bmp(os.path.join(HERE, '..', 'samlocht', 'res', 'bar.bmp'), FRAMED, 20, GREY)
    write_ico(os.path.join(HERE, '..', 'samlocht', 'res', 'view.ico'), 'nextdoc', 16)
