#!/usr/bin/env python3
"""Writes the 13 brick bitmaps from the text grids below, and the program icon.

Bitmaps 1000..1007 are 4-bit images whose pixels use the colour indices 1..4
(1 body, 2 bevel and edges, 3 highlights, 4 outline and shadow); the editor
rewrites entries 0..3 of their colour table with a palette. Bitmaps 1008..1012
are 24-bit images with fixed colours, one letter per pixel through a legend.
Every grid is 16 pixels wide and 8 high, top row first.

    tools/brickgen.py                 write resources/bricks/*.bmp and the icons
    tools/brickgen.py --check         fail when the files differ from the grids
    tools/brickgen.py --preview F.png [SCALE]  write an enlarged sheet to look at
"""

import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BRICKS_DIR = os.path.join(ROOT, "resources", "bricks")
ICON_PNG = os.path.join(ROOT, "resources", "zelm-ed.png")
ICON_ICO = os.path.join(ROOT, "resources", "zelm-ed.ico")
ICONS_DIR = os.path.join(ROOT, "resources", "icons")

WIDTH, HEIGHT = 16, 8

# The colour table the 4-bit bitmaps are stored with, as (red, green, blue);
# close to palette 0, which replaces entries 0..3 before anything is shown.
STORED_TABLE = [(4, 2, 4), (132, 130, 132), (196, 194, 196), (252, 254, 252)] + [(0, 0, 0)] * 12

COLOURABLE = {
    # sunken panel
    1000: """
        3222222222222224
        2444444444444444
        2411111111111124
        2411111111111124
        2411111111111124
        2411111111111124
        2422222222222234
        4444444444444444
    """,
    # plain raised brick
    1001: """
        3222222222222224
        2111111111111114
        2111111111111114
        2111111111111114
        2111111111111114
        2111111111111114
        2111111111111114
        4444444444444444
    """,
    # thicker raised brick
    1002: """
        3222222222222224
        2322222222222244
        2211111111111144
        2211111111111144
        2211111111111144
        2211111111111144
        2444444444444444
        4444444444444444
    """,
    # steep raised brick
    1003: """
        3222222222222224
        2322222222222244
        2232222222222444
        2221111111114444
        2221111111114444
        2244444444444444
        2444444444444444
        4444444444444444
    """,
    # question-mark brick
    1004: """
        1111113333111114
        1111133113311114
        1111111113311114
        1111111133111114
        1111111331111114
        1111111111111114
        1111111331111114
        4444444444444444
    """,
    # diamond
    1005: """
        3333333213333333
        3333322211133333
        3332222211111333
        3222222341111113
        3111111434444443
        3331111144444333
        3333311144433333
        3333333143333333
    """,
    # streak brick
    1006: """
        3321111111111114
        2332111111111114
        1233321111111114
        1112333211111114
        1111123332111114
        1111111233321114
        1111111112333214
        4444444444444444
    """,
    # tray brick
    1007: """
        3333333333333334
        3411111111111434
        3411111111111434
        3411111111111434
        3411111111111434
        3444444444444434
        3222222222222234
        4444444444444444
    """,
}

FIXED = {
    # white face with a blue bevel
    1008: ({"L": (112, 168, 255), "B": (32, 96, 232), "D": (0, 24, 136), "W": (255, 255, 255), "w": (216, 228, 255)}, """
        LLLLLLLLLLLLLLLD
        LBBBBBBBBBBBBBBD
        LBWWWWWWWWWWWwBD
        LBWWWWWWWWWWWwBD
        LBWWWWWWWWWWWwBD
        LBwwwwwwwwwwwwBD
        LBBBBBBBBBBBBBBD
        DDDDDDDDDDDDDDDD
    """),
    # grey metal brick with two studs
    1009: ({"H": (224, 224, 224), "G": (160, 160, 164), "S": (96, 96, 100), "K": (40, 40, 44), "R": (208, 0, 0), "r": (255, 112, 96), "X": (0, 0, 0)}, """
        HHHHHHHHHHHHHHHX
        HGGGGGGGGGGGGGSX
        HGGKKKKGGKKKKGSX
        HGGKrRKGGKrRKGSX
        HGGKRRKGGKRRKGSX
        HGGKKKKGGKKKKGSX
        HSSSSSSSSSSSSSSX
        XXXXXXXXXXXXXXXX
    """),
    # grille of black and violet bars, lavender bars at both ends
    1010: ({"H": (208, 208, 208), "G": (160, 160, 164), "S": (88, 88, 92), "V": (128, 32, 192), "K": (0, 0, 0), "A": (200, 168, 255)}, """
        HHHHHHHHHHHHHHHS
        HAKVKVKVKVKVKVAS
        HAKVKVKVKVKVKVAS
        HAKVKVKVKVKVKVAS
        HAKVKVKVKVKVKVAS
        HAKVKVKVKVKVKVAS
        HAKVKVKVKVKVKVAS
        SSSSSSSSSSSSSSSS
    """),
    # grille of violet and black bars, two lavender bars in the middle
    1011: ({"H": (208, 208, 208), "G": (160, 160, 164), "S": (88, 88, 92), "V": (128, 32, 192), "K": (0, 0, 0), "A": (200, 168, 255)}, """
        HHHHHHHHHHHHHHHS
        HVKVKVKAAKVKVKVS
        HVKVKVKAAKVKVKVS
        HVKVKVKAAKVKVKVS
        HVKVKVKAAKVKVKVS
        HVKVKVKAAKVKVKVS
        HVKVKVKAAKVKVKVS
        SSSSSSSSSSSSSSSS
    """),
    # green oval gem
    1012: ({"K": (0, 24, 0), "D": (0, 80, 0), "N": (0, 120, 16), "M": (0, 176, 32), "L": (96, 224, 96), "W": (216, 255, 216)}, """
        KKKDDDDDDDDDDKKK
        KDDMLLLMMMMMMDDK
        DDLWWLMMMMMMMMDD
        DMLLLMMMMMMMMNDD
        DMMMMMMMMMMMNNDD
        DDMMMMMMMMNNNNDD
        KDDNNNNNNNNNNDDK
        KKKDDDDDDDDDDKKK
    """),
}

# The icon: two bricks of the game's look, a grey one above a red one, in the
# 16 standard colours, on a transparent ground. Each size is drawn for its
# size: its own margins, bevel width, corner rounding and highlight, all in
# whole pixels, so no size is another one scaled.
ICON_TABLE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
SHADOW, HIGHLIGHT = 0, 15
# (bevel colour, face colour) of the upper and the lower brick.
ICON_BRICKS = [(7, 8), (9, 1)]
# size: (side margin, top margin, brick height, gap between the bricks,
#        bevel width, corner radius, half-width of the highlight)
ICON_SIZES = {
    16: (1, 1, 7, 1, 2, 0, 1),
    32: (2, 2, 13, 2, 3, 1, 1),
    48: (3, 3, 20, 2, 4, 2, 1),
    256: (16, 16, 106, 12, 18, 10, 3),
}
# The scalable icon is the 256-pixel drawing in vector form.
SVG_SIZE = 256


def grid(text, width=WIDTH, height=HEIGHT):
    rows = [line.strip() for line in text.strip().splitlines()]
    if len(rows) != height or any(len(r) != width for r in rows):
        raise SystemExit("brickgen: a grid is not %d x %d: %r" % (width, height, rows))
    return rows


def info_header(width, height, bits, image_size):
    # 3780 pixels per metre both ways, as the game's bitmaps are stored.
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, image_size, 3780, 3780, 0, 0)


def file_header(dib_size, pixel_offset):
    return b"BM" + struct.pack("<IHHI", 14 + dib_size, 0, 0, 14 + pixel_offset)


def colourable_bmp(text):
    rows = grid(text)
    for r in rows:
        for c in r:
            if c not in "1234":
                raise SystemExit("brickgen: a colourable brick uses index %s" % c)
    table = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in STORED_TABLE)
    pixels = b""
    for r in reversed(rows):  # bottom row first
        pixels += bytes((int(r[i], 16) << 4) | int(r[i + 1], 16) for i in range(0, WIDTH, 2))
    dib = info_header(WIDTH, HEIGHT, 4, len(pixels)) + table + pixels
    assert len(dib) == 168
    return file_header(len(dib), 40 + len(table)) + dib


def fixed_rgb(legend, text):
    return [[legend[c] for c in r] for r in grid(text)]


def fixed_bmp(legend, text):
    pixels = b""
    for r in reversed(fixed_rgb(legend, text)):
        pixels += b"".join(struct.pack("BBB", b, g, r_) for (r_, g, b) in r)
    dib = info_header(WIDTH, HEIGHT, 24, len(pixels)) + pixels
    assert len(dib) == 424
    return file_header(len(dib), 40) + dib


def png(width, height, rows, depth, colour_type, palette=None):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + r for r in rows)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0))
    if palette:
        out += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    return out + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def outside_corner(u, v, width, height, radius):
    """Whether pixel (u, v) of a width x height brick lies outside its rounded corners."""
    x, y = u + 0.5, v + 0.5
    cx = radius if x < radius else width - radius if x > width - radius else None
    cy = radius if y < radius else height - radius if y > height - radius else None
    return cx is not None and cy is not None and (x - cx) ** 2 + (y - cy) ** 2 > radius * radius


def icon_pixels(size):
    """The icon drawn at `size`: rows of colour indices, None where transparent.

    A brick has the bevel colour on its top and left edges and the shadow on
    its bottom and right edges, the two meeting on diagonals at the top-right
    and bottom-left corners, and a white highlight on the top-left diagonal."""
    margin, top, height, gap, bevel, radius, shine = ICON_SIZES[size]
    width = size - 2 * margin
    rows = [[None] * size for _ in range(size)]
    for k, (light, face) in enumerate(ICON_BRICKS):
        y0 = top + k * (height + gap)
        for v in range(height):
            for u in range(width):
                if radius and outside_corner(u, v, width, height, radius):
                    continue
                left, right, above, below = u, width - 1 - u, v, height - 1 - v
                if (right < bevel and right <= above) or (below < bevel and below <= left):
                    c = SHADOW
                elif left < bevel or above < bevel:
                    c = HIGHLIGHT if abs(left - above) < shine and min(left, above) < bevel else light
                else:
                    c = face
                rows[y0 + v][margin + u] = c
    return rows


def icon_png(size):
    rows = [b"".join(bytes(ICON_TABLE[c]) + b"\xff" if c is not None else bytes(4) for c in r) for r in icon_pixels(size)]
    return png(size, size, rows, 8, 6)


def icon_ico():
    """The 16-pixel icon as a Windows icon: 4-bit colours and a mask of the transparent pixels."""
    pixels = list(reversed(icon_pixels(16)))  # bottom row first
    table = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in ICON_TABLE)
    xor = b"".join(bytes(((r[i] or 0) << 4) | (r[i + 1] or 0) for i in range(0, 16, 2)) for r in pixels)
    mask = b""
    for r in pixels:  # one bit a pixel, set where transparent; rows padded to 4 bytes
        bits = 0
        for c in r:
            bits = (bits << 1) | (c is None)
        mask += struct.pack(">H", bits) + bytes(2)
    dib = info_header(16, 32, 4, len(xor) + len(mask)) + table + xor + mask
    entry = struct.pack("<BBBBHHII", 16, 16, 16, 0, 1, 4, len(dib), 6 + 16)
    return struct.pack("<HHH", 0, 1, 1) + entry + dib


def icon_svg():
    """The 256-pixel drawing as vector shapes, for the scalable icon."""
    margin, top, height, gap, bevel, radius, shine = ICON_SIZES[SVG_SIZE]
    width = SVG_SIZE - 2 * margin

    def colour(i):
        return "#%02x%02x%02x" % ICON_TABLE[i]

    def poly(points, c):
        return '    <polygon fill="%s" points="%s"/>\n' % (colour(c), " ".join("%d,%d" % p for p in points))

    out = '<?xml version="1.0" encoding="UTF-8"?>\n'
    out += '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n' % ((SVG_SIZE,) * 4)
    w, h, b, s = width, height, bevel, shine
    for k, (light, face) in enumerate(ICON_BRICKS):
        x, y = margin, top + k * (height + gap)
        # The clip is in the group's own (translated) coordinates.
        out += '  <clipPath id="brick%d"><rect width="%d" height="%d" rx="%d"/></clipPath>\n' % (k, w, h, radius)
        out += '  <g clip-path="url(#brick%d)" transform="translate(%d %d)">\n' % (k, x, y)
        out += '    <rect fill="%s" width="%d" height="%d"/>\n' % (colour(face), w, h)
        out += poly([(0, 0), (w, 0), (w - b, b), (b, b), (b, h - b), (0, h)], light)
        out += poly([(w, 0), (w, h), (0, h), (b, h - b), (w - b, h - b), (w - b, b)], SHADOW)
        out += poly([(0, 0), (s, 0), (b + s, b), (b, b), (b, b + s), (0, s)], HIGHLIGHT)
        out += "  </g>\n"
    return (out + "</svg>\n").encode()


def outputs():
    files = {}
    for n, text in COLOURABLE.items():
        files[os.path.join(BRICKS_DIR, "brick%d.bmp" % n)] = colourable_bmp(text)
    for n, (legend, text) in FIXED.items():
        files[os.path.join(BRICKS_DIR, "brick%d.bmp" % n)] = fixed_bmp(legend, text)
    files[ICON_PNG] = icon_png(16)
    files[ICON_ICO] = icon_ico()
    for size in ICON_SIZES:
        if size != 16:
            files[os.path.join(ICONS_DIR, "zelm-ed-%d.png" % size)] = icon_png(size)
    files[os.path.join(ICONS_DIR, "zelm-ed.svg")] = icon_svg()
    return files


# Palettes as the editor holds them, 0x00BBGGRR, for the preview only.
PREVIEW_PALETTES = [
    [0x000000, 0x848484, 0xC4C4C4, 0xFFFFFF],
    [0x000033, 0x000066, 0x333399, 0x6666CC],
    [0x003300, 0x006600, 0x339933, 0x66CC66],
    [0x330000, 0x660000, 0x993333, 0xCC6666],
    [0x003333, 0x006666, 0x339999, 0x66CCCC],
]


def preview(path, scale_big=3):
    """Each brick at 100% and enlarged (300% unless told) in a few palettes."""
    cell_w, cell_h = WIDTH * (1 + scale_big) + 6, HEIGHT * scale_big + 4
    sheets = []
    for pal in PREVIEW_PALETTES:
        colours = [((c & 0xFF), (c >> 8) & 0xFF, (c >> 16) & 0xFF) for c in pal] + [(0, 0, 0)]
        pics = [[[colours[int(ch)] for ch in r] for r in grid(COLOURABLE[n])] for n in sorted(COLOURABLE)]
        pics += [fixed_rgb(*FIXED[n]) for n in sorted(FIXED)]
        sheets.append(pics)
    width = cell_w * len(sheets)
    height = cell_h * 13
    canvas = [[(255, 255, 255)] * width for _ in range(height)]
    for s, pics in enumerate(sheets):
        for k, pic in enumerate(pics):
            x0, y0 = s * cell_w + 2, k * cell_h + 2
            for y in range(HEIGHT):
                for x in range(WIDTH):
                    canvas[y0 + y][x0 + x] = pic[y][x]
                    for dy in range(scale_big):
                        for dx in range(scale_big):
                            canvas[y0 + y * scale_big + dy][x0 + WIDTH + 3 + x * scale_big + dx] = pic[y][x]
    rows = [b"".join(bytes(p) for p in r) for r in canvas]
    with open(path, "wb") as f:
        f.write(png(width, height, rows, 8, 2))


def main(argv):
    if len(argv) >= 2 and argv[0] == "--preview":
        preview(argv[1], int(argv[2]) if len(argv) > 2 else 3)
        return 0
    files = outputs()
    if argv == ["--check"]:
        stale = [p for p, data in files.items() if not os.path.exists(p) or open(p, "rb").read() != data]
        for p in stale:
            print("brickgen: %s differs from what this script makes" % os.path.relpath(p, ROOT), file=sys.stderr)
        return 1 if stale else 0
    if argv:
        print(__doc__, file=sys.stderr)
        return 2
    os.makedirs(BRICKS_DIR, exist_ok=True)
    for p, data in files.items():
        with open(p, "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
