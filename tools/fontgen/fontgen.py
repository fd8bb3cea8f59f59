"""Builds the seven banner fonts into a bundle's Fonts/ folder.

    fontgen.py <Fonts folder> <DejaVu folder> <DejaVu licence file (kept beside this script)>

TessNeon and TessHand are our single-stroke letters (strokes.py) expanded to round-capped
outlines; TessPixel is our 5 × 7 bitmap letters (pixels.py) on a grid of 1/10 em; TessRainbow,
TessChrome, TessRetro and TessMeme are DejaVu faces (Bitstream Vera licence: modified fonts
must be renamed), cut to Latin, Cyrillic, digits and punctuation, reshaped and renamed. The
output is the same byte for byte on every run.
"""
import math
import os
import shutil
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._g_l_y_f import GlyphCoordinates
from fontTools import subset

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pixels  # noqa: E402
import strokes  # noqa: E402

EPOCH = 3786825600  # 2024-01-01 in the font clock (seconds since 1904): fixed, so builds repeat
UPM = 1000


def glyph_name(ch):
    return 'space' if ch == ' ' else 'uni%04X' % ord(ch)


def clockwise(points):
    area = sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]))
    return points if area < 0 else points[::-1]


def draw_disc(pen, x, y, r):
    # Eight off-curve points: the implied on-curve points between them lie on the circle.
    k = r / math.cos(math.pi / 8)
    pts = [(round(x + k * math.cos(math.radians(a))), round(y + k * math.sin(math.radians(a))))
           for a in range(360 - 22, -22, -45)]
    pen.qCurveTo(*pts, None)
    pen.closePath()


def draw_bar(pen, p, q, r):
    (x0, y0), (x1, y1) = p, q
    length = math.hypot(x1 - x0, y1 - y0)
    if length < 1:
        return
    nx, ny = -(y1 - y0) / length * r, (x1 - x0) / length * r
    pts = clockwise([(round(x0 + nx), round(y0 + ny)), (round(x1 + nx), round(y1 + ny)),
                     (round(x1 - nx), round(y1 - ny)), (round(x0 - nx), round(y0 - ny))])
    pen.moveTo(pts[0])
    for pt in pts[1:]:
        pen.lineTo(pt)
    pen.closePath()


def stroke_glyph(strokes_, radius):
    pen = TTGlyphPen(None)
    for s in strokes_:
        for p in s:
            draw_disc(pen, p[0], p[1], radius)
        for p, q in zip(s, s[1:]):
            draw_bar(pen, p, q, radius)
    return pen.glyph()


def hand_shape(ch, strokes_):
    """Slanted, with a small deterministic tremor so the letters look written."""
    seed = ord(ch)
    out = []
    for si, s in enumerate(strokes_):
        pts = []
        for pi, (x, y) in enumerate(s):
            t = seed * 0.37 + si * 1.7 + pi * 0.9
            pts.append((x + 0.2 * y + 9 * math.sin(t), y + 9 * math.cos(1.3 * t)))
        out.append(pts)
    return out


def build_font(path, family, glyphs, metrics):
    """glyphs: char → (glyph, advance)."""
    order = ['.notdef'] + [glyph_name(c) for c in glyphs]
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0)); pen.lineTo((50, 700)); pen.lineTo((450, 700)); pen.lineTo((450, 0)); pen.closePath()
    pen.moveTo((100, 50)); pen.lineTo((400, 50)); pen.lineTo((400, 650)); pen.lineTo((100, 650)); pen.closePath()
    glyf = {'.notdef': pen.glyph()}
    advances = {'.notdef': 500}
    for ch, (g, adv) in glyphs.items():
        glyf[glyph_name(ch)] = g
        advances[glyph_name(ch)] = int(round(adv))
    fb = FontBuilder(UPM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({ord(c): glyph_name(c) for c in glyphs})
    fb.setupGlyf(glyf)
    table = fb.font['glyf']
    hmtx = {}
    for name in order:
        g = table[name]
        g.recalcBounds(table)
        hmtx[name] = (advances[name], getattr(g, 'xMin', 0))
    fb.setupHorizontalMetrics(hmtx)
    asc, desc = metrics['ascent'], metrics['descent']
    fb.setupHorizontalHeader(ascent=asc, descent=-desc)
    fb.setupNameTable({'familyName': family, 'styleName': 'Regular', 'uniqueFontIdentifier': family,
                       'fullName': family, 'psName': family, 'version': 'Version 1.0',
                       'copyright': 'Drawn for Tessaline.'})
    fb.setupOS2(sTypoAscender=asc, sTypoDescender=-desc, sTypoLineGap=0, usWinAscent=asc,
                usWinDescent=desc, sxHeight=metrics['x'], sCapHeight=metrics['cap'],
                achVendID='TESS', fsType=0)
    fb.setupPost()
    finish(fb.font, path)


def finish(font, path):
    font['head'].created = EPOCH
    font['head'].modified = EPOCH
    font.recalcTimestamp = False
    font.save(path)


def stroke_font(path, family, radius, shape):
    glyphs = {}
    for ch, (width, strokes_) in strokes.all_glyphs().items():
        drawn = shape(ch, strokes_)
        moved = [[(x + 60 + radius, y) for x, y in s] for s in drawn]
        glyphs[ch] = (stroke_glyph(moved, radius), width + 120 + 2 * radius)
    build_font(path, family, glyphs, {'ascent': 950, 'descent': 260, 'x': 500, 'cap': 700})


def pixel_glyph(rows, below):
    pen = TTGlyphPen(None)
    n = len(rows)
    for r, row in enumerate(rows):
        y = (n - 1 - r - below) * 100
        x = 0
        while x < len(row):
            if row[x] != '#':
                x += 1
                continue
            start = x
            while x < len(row) and row[x] == '#':
                x += 1
            pen.moveTo((start * 100, y)); pen.lineTo((start * 100, y + 100))
            pen.lineTo((x * 100, y + 100)); pen.lineTo((x * 100, y)); pen.closePath()
    return pen.glyph()


def pixel_font(path):
    glyphs = {ch: (pixel_glyph(rows, below), (len(rows[0]) + 1) * 100)
              for ch, (rows, below) in pixels.G.items()}
    build_font(path, 'TessPixel', glyphs, {'ascent': 900, 'descent': 300, 'x': 500, 'cap': 700})


KEEP = (list(range(0x20, 0x7F)) + list(range(0xA0, 0x100)) + list(range(0x400, 0x460)) +
        list(range(0x2010, 0x2027)) + [0x2116])


def derived_font(source, path, family, xscale=1.0, slant=0.0, yscale=1.0, tracking=0):
    font = TTFont(source, recalcTimestamp=False)
    for tag in ('FFTM',):
        if tag in font:
            del font[tag]
    options = subset.Options()
    options.hinting = False
    options.layout_features = []
    options.name_IDs = ['*']
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=KEEP)
    subsetter.subset(font)
    for tag in ('GPOS', 'GSUB', 'kern', 'hdmx', 'LTSH', 'VDMX', 'GDEF'):
        if tag in font:
            del font[tag]
    glyf, hmtx = font['glyf'], font['hmtx']

    def move(x, y):
        return round(xscale * x + slant * y), round(yscale * y)

    for name in font.getGlyphOrder():
        g = glyf[name]
        if g.isComposite():
            for c in g.components:
                c.x, c.y = move(c.x, c.y)
        elif g.numberOfContours > 0:
            g.coordinates = GlyphCoordinates([move(x, y) for x, y in g.coordinates])
    for name in font.getGlyphOrder():
        g = glyf[name]
        g.recalcBounds(glyf)
        adv, _ = hmtx[name]
        hmtx[name] = (round(adv * xscale) + (tracking if adv else 0), getattr(g, 'xMin', 0))
    for table, fields in (('hhea', ('ascent', 'descent')), ('OS/2', ('sTypoAscender', 'sTypoDescender',
                                                                     'usWinAscent', 'usWinDescent',
                                                                     'sCapHeight', 'sxHeight'))):
        for f in fields:
            if not hasattr(font[table], f):
                continue
            setattr(font[table], f, round(getattr(font[table], f) * yscale))
    rename(font, family)
    finish(font, path)


def rename(font, family):
    names = font['name']
    copyright_ = names.getDebugName(0) or ''
    licence = names.getDebugName(13) or ''
    names.names = []
    for nid, text in ((0, copyright_ + ' Reshaped and renamed ' + family + ' for Tessaline.'),
                      (1, family), (2, 'Regular'), (3, family), (4, family), (5, 'Version 1.0'),
                      (6, family), (13, licence)):
        if text:
            names.setName(text, nid, 3, 1, 0x409)
            names.setName(text, nid, 1, 0, 0)
    font['OS/2'].fsSelection = (font['OS/2'].fsSelection & ~0b1100001) | 0b1000000  # Regular
    font['head'].macStyle = 0


def main():
    out, dejavu, licence = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(out, exist_ok=True)
    stroke_font(os.path.join(out, 'TessNeon.ttf'), 'TessNeon', 42, lambda ch, s: s)
    stroke_font(os.path.join(out, 'TessHand.ttf'), 'TessHand', 58, hand_shape)
    pixel_font(os.path.join(out, 'TessPixel.ttf'))
    sans, serif = os.path.join(dejavu, 'DejaVuSans-Bold.ttf'), os.path.join(dejavu, 'DejaVuSerif-Bold.ttf')
    derived_font(sans, os.path.join(out, 'TessRainbow.ttf'), 'TessRainbow', tracking=30)
    derived_font(sans, os.path.join(out, 'TessChrome.ttf'), 'TessChrome', xscale=1.14, slant=0.18)
    derived_font(serif, os.path.join(out, 'TessRetro.ttf'), 'TessRetro', xscale=1.05)
    derived_font(sans, os.path.join(out, 'TessMeme.ttf'), 'TessMeme', xscale=0.78, yscale=1.12)
    shutil.copyfile(licence, os.path.join(out, 'LICENSE-DejaVu.txt'))


if __name__ == '__main__':
    main()
