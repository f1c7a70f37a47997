#!/usr/bin/env python3
"""Writes the 13 brick bitmaps and the program icon from the text grids below.

Bitmaps 1000..1007 are 4-bit images whose pixels use the colour indices 1..4
(1 body, 2 bevel and edges, 3 highlights, 4 outline and shadow); the editor
rewrites entries 0..3 of their colour table with a palette. Bitmaps 1008..1012
are 24-bit images with fixed colours, one letter per pixel through a legend.
Every grid is 16 pixels wide and 8 high, top row first.

    tools/brickgen.py                 write resources/bricks/*.bmp and the icon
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

# The icon: two bricks of the game's look in the 16 standard colours.
ICON_TABLE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
ICON = """
    F777777777777770
    7F77777777777700
    7788888888888800
    7788888888888800
    7788888888888800
    7788888888888800
    7000000000000000
    0000000000000000
    F999999999999990
    9F99999999999900
    9911111111111100
    9911111111111100
    9911111111111100
    9911111111111100
    9000000000000000
    0000000000000000
"""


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


def icon_rows():
    return [[int(c, 16) for c in r] for r in grid(ICON, 16, 16)]


def icon_png():
    rows = [bytes((r[i] << 4) | r[i + 1] for i in range(0, 16, 2)) for r in icon_rows()]
    return png(16, 16, rows, 4, 3, ICON_TABLE)


def icon_ico():
    table = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in ICON_TABLE)
    xor = b"".join(bytes((r[i] << 4) | r[i + 1] for i in range(0, 16, 2)) for r in reversed(icon_rows()))
    mask = bytes(4 * 16)  # every pixel opaque
    dib = info_header(16, 32, 4, len(xor) + len(mask)) + table + xor + mask
    entry = struct.pack("<BBBBHHII", 16, 16, 16, 0, 1, 4, len(dib), 6 + 16)
    return struct.pack("<HHH", 0, 1, 1) + entry + dib


def outputs():
    files = {}
    for n, text in COLOURABLE.items():
        files[os.path.join(BRICKS_DIR, "brick%d.bmp" % n)] = colourable_bmp(text)
    for n, (legend, text) in FIXED.items():
        files[os.path.join(BRICKS_DIR, "brick%d.bmp" % n)] = fixed_bmp(legend, text)
    files[ICON_PNG] = icon_png()
    files[ICON_ICO] = icon_ico()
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
            print("brickgen: %s differs from its grid" % os.path.relpath(p, ROOT), file=sys.stderr)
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
