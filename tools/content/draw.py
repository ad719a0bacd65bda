"""Small drawing kit shared by the texture and movie generators.

Everything is drawn at SS times the target size and reduced with a Lanczos
filter, which gives clean anti-aliased silhouettes with plain PIL calls.
"""
import math
import random

from PIL import Image, ImageDraw, ImageFilter, ImageFont

SS = 2

# Palette: dusk indigo silhouettes with warm accents.
INK = (28, 22, 48, 255)
INK_SOFT = (46, 38, 74, 255)
SCARF = (214, 58, 64, 255)
STEEL = (196, 220, 240, 255)
SPIRIT = (120, 230, 255, 255)
GOLD = (246, 196, 92, 255)
CREAM = (246, 236, 214, 255)
PAPER = (232, 214, 178, 255)
WOOD = (92, 58, 40, 255)
FIRE_HOT = (255, 236, 150, 255)
FIRE_MID = (255, 140, 40, 255)
FIRE_DEEP = (200, 40, 24, 255)

FONT_DISPLAY = None
FONT_SANS = None


def set_fonts(display, sans):
    global FONT_DISPLAY, FONT_SANS
    FONT_DISPLAY, FONT_SANS = display, sans


def font(size, display=True):
    path = FONT_DISPLAY if display else FONT_SANS
    return ImageFont.truetype(path, int(size))


def rng(seed):
    return random.Random(seed)


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c1, c2, t):
    return tuple(int(round(lerp(a, b, t))) for a, b in zip(c1, c2))


def with_alpha(c, a):
    return (c[0], c[1], c[2], int(a))


class Canvas:
    """An RGBA layer drawn at SS times its final size."""

    def __init__(self, w, h, bg=(0, 0, 0, 0), ss=SS):
        self.w, self.h, self.ss = w, h, ss
        self.img = Image.new("RGBA", (w * ss, h * ss), bg)
        self.d = ImageDraw.Draw(self.img)

    def S(self, v):
        return v * self.ss

    def pts(self, points):
        return [(x * self.ss, y * self.ss) for x, y in points]

    def poly(self, points, fill):
        self.d.polygon(self.pts(points), fill=fill)

    def ellipse(self, cx, cy, rx, ry, fill, outline=None, width=0):
        s = self.ss
        self.d.ellipse([(cx - rx) * s, (cy - ry) * s, (cx + rx) * s, (cy + ry) * s],
                       fill=fill, outline=outline, width=int(width * s))

    def circle(self, cx, cy, r, fill, outline=None, width=0):
        self.ellipse(cx, cy, r, r, fill, outline, width)

    def rect(self, x0, y0, x1, y1, fill, outline=None, width=0, radius=0):
        s = self.ss
        box = [x0 * s, y0 * s, x1 * s - 1, y1 * s - 1]
        if radius:
            self.d.rounded_rectangle(box, radius=radius * s, fill=fill, outline=outline,
                                     width=int(width * s))
        else:
            self.d.rectangle(box, fill=fill, outline=outline, width=int(width * s))

    def line(self, points, fill, width, joint=True):
        s = self.ss
        self.d.line(self.pts(points), fill=fill, width=max(1, int(width * s)),
                    joint="curve" if joint else None)
        if joint:
            r = width / 2
            for x, y in (points[0], points[-1]):
                self.circle(x, y, r, fill)

    def limb(self, p0, p1, w0, w1, fill):
        """A tapered capsule from p0 (width w0) to p1 (width w1)."""
        (x0, y0), (x1, y1) = p0, p1
        dx, dy = x1 - x0, y1 - y0
        ln = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / ln, dx / ln
        self.poly([(x0 + nx * w0 / 2, y0 + ny * w0 / 2), (x1 + nx * w1 / 2, y1 + ny * w1 / 2),
                   (x1 - nx * w1 / 2, y1 - ny * w1 / 2), (x0 - nx * w0 / 2, y0 - ny * w0 / 2)], fill)
        self.circle(x0, y0, w0 / 2, fill)
        self.circle(x1, y1, w1 / 2, fill)

    def text(self, x, y, s, size, fill, display=True, anchor="mm", stroke=0, stroke_fill=None):
        f = font(size * self.ss, display)
        self.d.text((x * self.ss, y * self.ss), s, font=f, fill=fill, anchor=anchor,
                    stroke_width=int(stroke * self.ss), stroke_fill=stroke_fill)

    def paste(self, other, x, y):
        """Alpha-composite another canvas (same ss) at (x, y) in final units."""
        self.img.alpha_composite(other.img, (int(x * self.ss), int(y * self.ss)))

    def glow(self, radius, strength=1.0):
        """Adds a blurred copy of the layer under itself."""
        blur = self.img.filter(ImageFilter.GaussianBlur(radius * self.ss))
        if strength != 1.0:
            a = blur.getchannel("A").point(lambda v: min(255, int(v * strength)))
            blur.putalpha(a)
        blur.alpha_composite(self.img)
        self.img = blur
        self.d = ImageDraw.Draw(self.img)

    def blur(self, radius):
        self.img = self.img.filter(ImageFilter.GaussianBlur(radius * self.ss))
        self.d = ImageDraw.Draw(self.img)

    def final(self):
        if self.ss == 1:
            return self.img
        return self.img.resize((self.w, self.h), Image.LANCZOS)


def vgradient(w, h, stops):
    """Vertical gradient image; stops is a list of (t, rgba)."""
    col = Image.new("RGBA", (1, h))
    px = col.load()
    for y in range(h):
        t = y / max(1, h - 1)
        for i in range(len(stops) - 1):
            t0, c0 = stops[i]
            t1, c1 = stops[i + 1]
            if t <= t1 or i == len(stops) - 2:
                u = 0 if t1 == t0 else min(1.0, max(0.0, (t - t0) / (t1 - t0)))
                px[0, y] = mix(c0, c1, u)
                break
    return col.resize((w, h), Image.NEAREST)


def radial(size, inner, outer, power=1.0):
    """Square image with a radial falloff from inner colour to outer colour."""
    img = Image.new("RGBA", (size, size))
    px = img.load()
    c = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            r = min(1.0, math.hypot(x - c, y - c) / c)
            px[x, y] = mix(inner, outer, r ** power)
    return img


class Sheet:
    """A grid sprite sheet; cells are numbered row by row from the top left."""

    def __init__(self, cols, rows, cw, ch):
        self.cols, self.rows, self.cw, self.ch = cols, rows, cw, ch
        self.img = Image.new("RGBA", (cols * cw, rows * ch), (0, 0, 0, 0))

    def cell(self):
        return Canvas(self.cw, self.ch)

    def put(self, index, canvas_or_img):
        img = canvas_or_img.final() if isinstance(canvas_or_img, Canvas) else canvas_or_img
        x = (index % self.cols) * self.cw
        y = (index // self.cols) * self.ch
        self.img.alpha_composite(img, (x, y))

    def fill_row(self, row, count, painter):
        """painter(canvas, i, count) draws frame i of the row."""
        for i in range(count):
            c = self.cell()
            painter(c, i, count)
            self.put(row * self.cols + i, c)


class PackedSheet(Sheet):
    """A sheet painted row by row but stored packed after its layout
    (packing.Layout): row r's frame i lands in cell layout.at(r, i)."""

    def __init__(self, layout):
        super().__init__(layout.cols, layout.rows, layout.cw, layout.ch)
        self.layout = layout

    def fill_row(self, row, count, painter):
        assert count == self.layout.counts[row], (row, count)
        for i in range(count):
            c = self.cell()
            painter(c, i, count)
            self.put(self.layout.at(row, i), c)
