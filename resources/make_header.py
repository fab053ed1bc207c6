#!/usr/bin/env python3
"""Draws Quillmere's pictures: a quill over a letter on a lake-blue badge.

Writes, next to this script:
  header.png      1024 x 1024, 8-bit RGBA: the picture in the window's white header
  icon.png        256 x 256 RGBA: the window icon
  quillmere.ico   16, 32, 48 and 256 pixels (PNG-compressed entries): the Windows file icon

Only the Python standard library is used (zlib and struct for PNG and ICO). Every shape is
a signed distance function; a pixel's coverage is taken from the distance at its centre,
which gives smooth edges without supersampling. Run it again after changing the drawing:
    python3 resources/make_header.py
"""

import math
import os
import struct
import zlib

SIZE = 1024


# --- small vector helpers -------------------------------------------------------------


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def hex_colour(text):
    text = text.lstrip("#")
    return tuple(int(text[i : i + 2], 16) / 255.0 for i in (0, 2, 4))


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


# --- signed distance functions (negative inside, in pixels) ---------------------------


def sd_round_box(px, py, cx, cy, hw, hh, r):
    qx = abs(px - cx) - hw + r
    qy = abs(py - cy) - hh + r
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    inside = min(max(qx, qy), 0.0)
    return outside + inside - r


def sd_segment(px, py, ax, ay, bx, by, half_width):
    abx, aby = bx - ax, by - ay
    t = clamp01(((px - ax) * abx + (py - ay) * aby) / (abx * abx + aby * aby))
    return math.hypot(px - ax - abx * t, py - ay - aby * t) - half_width


def sd_tapered_segment(px, py, ax, ay, bx, by, wa, wb):
    """A stroke whose half width goes from wa at A to wb at B."""
    abx, aby = bx - ax, by - ay
    t = clamp01(((px - ax) * abx + (py - ay) * aby) / (abx * abx + aby * aby))
    return math.hypot(px - ax - abx * t, py - ay - aby * t) - (wa + (wb - wa) * t)


class Feather:
    """A vane around a straight shaft: widest a little above its middle, pointed at the
    top and narrowing towards the quill's barrel at the bottom."""

    def __init__(self, base, tip, width):
        self.bx, self.by = base
        dx, dy = tip[0] - base[0], tip[1] - base[1]
        self.length = math.hypot(dx, dy)
        self.ux, self.uy = dx / self.length, dy / self.length
        self.width = width

    def local(self, px, py):
        rx, ry = px - self.bx, py - self.by
        along = rx * self.ux + ry * self.uy
        across = -rx * self.uy + ry * self.ux
        return along / self.length, across

    def half_width(self, t):
        if t <= 0.0 or t >= 1.0:
            return 0.0
        # A skewed lens: sin^0.8 over the length, pushed towards the top.
        s = t ** 0.75
        return self.width * math.sin(math.pi * s) ** 0.8

    def sd(self, px, py):
        t, across = self.local(px, py)
        if t <= 0.0 or t >= 1.0:
            return 1e9
        # The distance across, scaled by the slope of the outline: close enough for edges.
        return abs(across) - self.half_width(t)


# --- the canvas: premultiplied RGBA floats --------------------------------------------


class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]

    def fill(self, sdf, colour, bbox, opacity=1.0, clip=None):
        """Paints `colour` (an RGB tuple or a function of x, y) wherever sdf < 0, over
        what is there. bbox = (x0, y0, x1, y1) limits the pixels visited."""
        x0, y0, x1, y1 = (max(0, int(v)) for v in bbox)
        x1, y1 = min(self.size, x1), min(self.size, y1)
        for y in range(y0, y1):
            cy = y + 0.5
            row = y * self.size
            for x in range(x0, x1):
                cx = x + 0.5
                cover = clamp01(0.5 - sdf(cx, cy))
                if clip is not None and cover > 0.0:
                    cover *= clamp01(0.5 - clip(cx, cy))
                if cover <= 0.0:
                    continue
                a = cover * opacity
                c = colour(cx, cy) if callable(colour) else colour
                p = self.px[row + x]
                keep = 1.0 - a
                p[0] = c[0] * a + p[0] * keep
                p[1] = c[1] * a + p[1] * keep
                p[2] = c[2] * a + p[2] * keep
                p[3] = a + p[3] * keep

    def downsampled(self, size):
        """Box-filtered copy (premultiplied, so edges stay clean)."""
        step = self.size // size
        out = Canvas(size)
        n = step * step
        for y in range(size):
            for x in range(size):
                acc = [0.0, 0.0, 0.0, 0.0]
                for sy in range(y * step, (y + 1) * step):
                    row = sy * self.size
                    for sx in range(x * step, (x + 1) * step):
                        p = self.px[row + sx]
                        acc[0] += p[0]
                        acc[1] += p[1]
                        acc[2] += p[2]
                        acc[3] += p[3]
                out.px[y * size + x] = [v / n for v in acc]
        return out

    def png_bytes(self):
        raw = bytearray()
        for y in range(self.size):
            raw.append(0)  # filter type None
            for x in range(self.size):
                r, g, b, a = self.px[y * self.size + x]
                if a > 0.0:
                    r, g, b = r / a, g / a, b / a
                raw += bytes(int(round(clamp01(v) * 255)) for v in (r, g, b, a))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.size, self.size, 8, 6, 0, 0, 0)  # RGBA, 8 bit
        return (
            b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b"")
        )


def ico_bytes(images):
    """An .ico file whose entries are PNG images (accepted since Windows Vista)."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, data in images:
        dim = 0 if size >= 256 else size  # 0 means 256 in the directory entry
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    return header + entries + blobs


# --- the drawing ----------------------------------------------------------------------


def draw():
    c = Canvas(SIZE)

    # Badge: a rounded square in lake blues, lighter at the top.
    badge = (512.0, 512.0, 472.0, 472.0, 200.0)
    sky, deep = hex_colour("#3B8FD0"), hex_colour("#123A63")
    c.fill(
        lambda x, y: sd_round_box(x, y, *badge),
        lambda x, y: mix(sky, deep, clamp01((y - 40.0) / 944.0)),
        (30, 30, 994, 994),
    )

    def badge_clip(x, y):
        return sd_round_box(x, y, *badge)

    # The mere: three bands of waves across the lower part of the badge.
    for level, amp, period, colour, alpha in (
        (770.0, 16.0, 120.0, "#5FA8DE", 0.55),
        (835.0, 14.0, 95.0, "#7DBBE6", 0.55),
        (900.0, 12.0, 80.0, "#A4D0EF", 0.50),
    ):
        c.fill(
            lambda x, y, lv=level, am=amp, pe=period: lv + am * math.sin(x / pe * 2 * math.pi) - y,
            hex_colour(colour),
            (30, level - amp - 2, 994, 994),
            opacity=alpha,
            clip=badge_clip,
        )

    # The letter: a white envelope with a folded flap, slightly left of centre.
    env = (450.0, 560.0, 280.0, 185.0, 26.0)
    paper, paper_shade = hex_colour("#FFFDF7"), hex_colour("#E6ECF2")
    ink = hex_colour("#1E3D5E")
    c.fill(lambda x, y: sd_round_box(x, y, *env) - 9.0, ink, (150, 355, 750, 765), opacity=0.9)
    c.fill(
        lambda x, y: sd_round_box(x, y, *env),
        lambda x, y: mix(paper, paper_shade, clamp01((y - 375.0) / 370.0)),
        (160, 365, 740, 755),
    )
    left, right, top, bottom = 170.0 + 10, 730.0 - 10, 375.0 + 10, 745.0 - 10
    fold = (450.0, 585.0)
    flap = hex_colour("#8FA9C2")
    for ax, ay, bx, by in (
        (left, top, fold[0], fold[1]),
        (right, top, fold[0], fold[1]),
        (left, bottom, 380.0, 540.0),
        (right, bottom, 520.0, 540.0),
    ):
        c.fill(
            lambda x, y, s=(ax, ay, bx, by): sd_segment(x, y, *s, 6.0),
            flap,
            (min(ax, bx) - 10, min(ay, by) - 10, max(ax, bx) + 10, max(ay, by) + 10),
        )

    # The quill: a golden feather rising to the upper right, its nib on the letter.
    base, tip = (395.0, 705.0), (905.0, 105.0)
    feather = Feather((470.0, 617.0), tip, 104.0)
    gold_light, gold_dark = hex_colour("#FBD77A"), hex_colour("#E0902C")

    def feather_colour(x, y):
        t, across = feather.local(x, y)
        # Lighter along the shaft, darker towards the edges and the base.
        edge = clamp01(abs(across) / max(feather.half_width(t), 1.0))
        return mix(gold_light, gold_dark, clamp01(0.25 + 0.55 * edge + 0.3 * (1.0 - t) - 0.1))

    # Soft shadow of the feather on the badge, then the feather itself.
    c.fill(
        lambda x, y: feather.sd(x - 14.0, y + 10.0) - 4.0,
        hex_colour("#0B2540"),
        (330, 60, 990, 700),
        opacity=0.28,
        clip=badge_clip,
    )
    c.fill(feather.sd, feather_colour, (330, 60, 990, 700))

    # Barbs: a few darker notches from the shaft outwards on both sides.
    barb = hex_colour("#B8691C")
    barbs = [(0.22 + 0.075 * i, 1 if i % 2 == 0 else -1, 1.2) for i in range(9)]
    barbs += [(0.26 + 0.075 * i, -1 if i % 2 == 0 else 1, 1.2) for i in range(8)]
    for t, side, length in barbs:
        sx = feather.bx + feather.ux * feather.length * t
        sy = feather.by + feather.uy * feather.length * t
        w = feather.half_width(t) * length
        # Slanted towards the tip, as real barbs are.
        nx, ny = -feather.uy * side, feather.ux * side
        ex = sx + nx * w + feather.ux * w * 0.55
        ey = sy + ny * w + feather.uy * w * 0.55
        c.fill(
            lambda x, y, s=(sx, sy, ex, ey): sd_tapered_segment(x, y, *s, 3.0, 1.0),
            barb,
            (min(sx, ex) - 8, min(sy, ey) - 8, max(sx, ex) + 8, max(sy, ey) + 8),
            opacity=0.6,
            clip=feather.sd,
        )

    # Shaft from the barrel to the tip, thinning upwards.
    shaft = hex_colour("#7A4512")
    c.fill(
        lambda x, y: sd_tapered_segment(x, y, base[0], base[1], tip[0] - 25, tip[1] + 29, 9.0, 2.0),
        shaft,
        (base[0] - 12, tip[1] + 15, tip[0] - 10, base[1] + 12),
    )

    # Nib: a dark, pointed end below the barrel, and a drop of ink at its point.
    nib_end = (352.0, 757.0)
    c.fill(
        lambda x, y: sd_tapered_segment(x, y, base[0] + 8, base[1] - 9, nib_end[0], nib_end[1], 13.0, 2.5),
        hex_colour("#23303D"),
        (nib_end[0] - 16, base[1] - 25, base[0] + 25, nib_end[1] + 16),
    )
    c.fill(
        lambda x, y: math.hypot(x - 343.0, y - 772.0) - 11.0,
        hex_colour("#1E3D5E"),
        (325, 754, 362, 790),
    )
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    picture = draw()
    with open(os.path.join(here, "header.png"), "wb") as f:
        f.write(picture.png_bytes())
    icon256 = picture.downsampled(256)
    with open(os.path.join(here, "icon.png"), "wb") as f:
        f.write(icon256.png_bytes())
    entries = [(size, picture.downsampled(size).png_bytes()) for size in (16, 32, 48)]
    entries.append((256, icon256.png_bytes()))
    with open(os.path.join(here, "quillmere.ico"), "wb") as f:
        f.write(ico_bytes(entries))


if __name__ == "__main__":
    main()
