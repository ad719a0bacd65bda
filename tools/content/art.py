"""Every texture of the game, drawn procedurally."""
import math
import os

from PIL import Image, ImageFilter

import figures as F
import packing
import ui_layout as UI
from draw import (INK, INK_SOFT, SCARF, STEEL, SPIRIT, GOLD, CREAM, PAPER, WOOD, FIRE_HOT,
                  FIRE_MID, FIRE_DEEP, Canvas, Sheet, PackedSheet, vgradient, radial, mix, with_alpha, rng)

OUT = None
written = []


def over(c, painter):
    """Runs painter(layer) on a clear layer of c's size and lays it over c:
    translucent strokes drawn straight into an opaque picture would replace
    its pixels, leaving see-through holes."""
    layer = Canvas(c.w, c.h, ss=c.ss)
    painter(layer)
    c.img.alpha_composite(layer.img)


def save(img, rel):
    if isinstance(img, Canvas):
        img = img.final()
    if isinstance(img, Sheet):
        img = img.img
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, optimize=True)
    written.append(rel)


# ---------------------------------------------------------------- scenery
def hill_layer(w, h, base_y, amp, col, seed, freq=3, jag=0.0):
    c = Canvas(w, h, ss=1)
    R = rng(seed)
    ph = [R.uniform(0, 6.28) for _ in range(4)]
    pts = [(0, h)]
    for x in range(0, w + 1, 4):
        u = x / w * 2 * math.pi  # periodic, so the layer tiles horizontally
        y = base_y - amp * (0.5 * math.sin(u * freq + ph[0]) + 0.3 * math.sin(u * freq * 2 + ph[1])
                            + 0.2 * math.sin(u * freq * 5 + ph[2]))
        if jag:
            y -= jag * abs(math.sin(u * 23 + ph[3]))
        pts.append((x, y))
    pts.append((w, h))
    c.poly(pts, col)
    return c


def pine(c, x, ground, h, col, R):
    w = h * 0.28
    c.rect(x - w * 0.06, ground - h * 0.25, x + w * 0.06, ground, col)
    for k in range(5):
        y0 = ground - h * 0.18 - k * h * 0.17
        ww = w * (1 - k * 0.17)
        c.poly([(x - ww, y0), (x + ww, y0), (x + R.uniform(-3, 3), y0 - h * 0.28)], col)


def broadleaf(c, x, ground, h, col, R):
    c.limb((x, ground), (x + R.uniform(-8, 8), ground - h * 0.55), h * 0.07, h * 0.04, col)
    for k in range(7):
        cx = x + R.uniform(-h * 0.25, h * 0.25)
        cy = ground - h * R.uniform(0.55, 0.95)
        c.circle(cx, cy, h * R.uniform(0.14, 0.22), col)


# Each forest level's look: 1-1 at dusk, 1-2 by moonlight with a pagoda
# on the far hills.
FOREST_LOOKS = {
    "": dict(sky=[(0, (34, 40, 86, 255)), (0.45, (118, 92, 142, 255)), (0.75, (238, 150, 120, 255)),
                  (1, (252, 208, 150, 255))],
             light=(1320, 640, 120, (255, 232, 190, 255)), stars=90, far=(96, 76, 128, 255), near=(66, 52, 96, 255),
             trees=(42, 32, 66, 255), pagoda=False, mist=None),
    "Night": dict(sky=[(0, (10, 14, 40, 255)), (0.5, (30, 44, 92, 255)), (0.8, (70, 84, 140, 255)),
                       (1, (120, 130, 170, 255))],
                  light=(520, 260, 80, (240, 240, 222, 255)), stars=220, far=(52, 60, 104, 255),
                  near=(36, 40, 78, 255), trees=(20, 22, 48, 255), pagoda=True, mist=(170, 180, 220, 90)),
}


def forest_look(look):
    from PIL import ImageDraw
    L = FOREST_LOOKS[look]
    W, H = 1920, 1080
    sc = Canvas(W, H, ss=1)
    sc.img = vgradient(W, H, L["sky"])
    sc.d = ImageDraw.Draw(sc.img)
    x, y, r, col = L["light"]
    halo = Canvas(W, H, bg=col[:3] + (0,), ss=1)
    halo.circle(x, y, r * 2, with_alpha(col, 70))
    halo.blur(50)
    sc.img.alpha_composite(halo.img)
    sc.circle(x, y, r, col)
    R = rng(11)
    stars = Canvas(W, H, ss=1)
    for _ in range(L["stars"]):
        stars.circle(R.uniform(0, W), R.uniform(0, 420), R.uniform(0.8, 2.0), (255, 255, 240, 200))
    sc.img.alpha_composite(stars.img)
    save(sc, "Resources/Textures/Forest/ForestSky%s.png" % look)
    far = hill_layer(2048, 600, 330, 150, L["far"], 1)
    if L["pagoda"]:  # a pagoda on the far ridge, a lamp in its top window
        px, base = 1300, 300
        for k in range(4):
            w, y0 = 90 - k * 16, base - k * 46
            far.rect(px - w * 0.45, y0 - 34, px + w * 0.45, y0, L["far"])
            far.poly([(px - w, y0 - 30), (px + w, y0 - 30), (px + w * 0.5, y0 - 46), (px - w * 0.5, y0 - 46)],
                     mix(L["far"], INK, 0.3))
        far.rect(px - 3, base - 230, px + 3, base - 180, mix(L["far"], INK, 0.3))
        far.rect(px - 8, base - 160, px + 8, base - 146, (255, 210, 130, 255))
        far.ellipse(px, base + 30, 150, 40, L["far"])  # the knoll it stands on, down into the ridge
        far.rect(px - 150, base + 30, px + 150, 600, L["far"])
    save(far, "Resources/Textures/Forest/ForestHillsFar%s.png" % look)
    near = hill_layer(2048, 600, 400, 110, L["near"], 2, freq=4)
    if L["mist"]:  # a band of mist lying in the valley in front of the far hills
        mist = Canvas(2048, 600, bg=L["mist"][:3] + (0,), ss=1)
        for k in range(30):
            mist.ellipse(k * 72, 300 + 30 * math.sin(k), 180, 36, L["mist"])
        mist.blur(16)
        mist.img.alpha_composite(near.img)
        near = mist
    save(near, "Resources/Textures/Forest/ForestHillsNear%s.png" % look)
    trees = Canvas(2048, 900, ss=1)
    R = rng(3)
    col = L["trees"]
    # A far row of woods behind the trees, a shade lighter: between the
    # trunks and under the lowest boughs it shows, never the sky.
    back = mix(col, L["near"], 0.45)
    pts = [(0, 900)] + [(x, 470 + 40 * math.sin(x / 2048 * 2 * math.pi * 5) + 25 * math.sin(x / 2048 * 2 * math.pi * 13))
                        for x in range(0, 2049, 8)] + [(2048, 900)]
    trees.poly(pts, back)
    for k in range(40):  # its ragged crowns
        bx = k * 52 + R.uniform(-10, 10)
        trees.poly([(bx - 40, 500), (bx, 380 + R.uniform(0, 60)), (bx + 40, 500)], back)
    x = 0
    while x < 2048:
        h = R.uniform(380, 700)
        (pine if R.random() < 0.6 else broadleaf)(trees, x, 900, h, col, R)
        x += R.uniform(60, 170)
    # Undergrowth closes the gaps between the trunks, so the sky never shows
    # through low between the trees; it tiles like the trees above it.
    for k in range(64):
        bx = k * 32 + R.uniform(-8, 8)
        trees.ellipse(bx, 800 + R.uniform(-20, 20), R.uniform(40, 70), R.uniform(50, 90), col)
    trees.rect(0, 800, 2048, 900, col)
    for k in range(60):  # a lighter fringe of ferns on the undergrowth
        bx = R.uniform(0, 2048)
        trees.limb((bx, 790), (bx + R.uniform(-20, 20), 760 - R.uniform(0, 40)), 6, 1, mix(col, L["near"], 0.5))
    save(trees, "Resources/Textures/Forest/ForestTrees%s.png" % look)


def forest():
    for look in FOREST_LOOKS:
        forest_look(look)
    fr = Canvas(2048, 420, ss=1)
    R = rng(4)
    for k in range(70):
        x = R.uniform(0, 2048)
        fr.ellipse(x, 420, R.uniform(40, 120), R.uniform(60, 200), (18, 14, 30, 255))
    for k in range(120):  # grass blades
        x = R.uniform(0, 2048)
        fr.limb((x, 420), (x + R.uniform(-30, 30), 420 - R.uniform(60, 180)), 8, 1, (18, 14, 30, 255))
    save(fr, "Resources/Textures/Forest/ForestFrontFoliage.png")


# Each seaside level's look: its sky, light, sea and landmarks.
SEA_LOOKS = {
    # 2-1: a clear morning, the red gate on the cliff
    "": dict(sky=[(0, (70, 130, 200, 255)), (0.55, (168, 206, 232, 255)), (1, (250, 236, 206, 255))],
             clouds=(9, (255, 255, 255, 150), 1.0), sun=None, sea=((40, 110, 160, 255), (16, 52, 96, 255)),
             glint=(200, 230, 245), islands=(80, 108, 134, 255), cliff=(36, 44, 70, 255), gate=(150, 50, 50, 255),
             lighthouse=False, seed=21),
    # 2-2: a windy grey afternoon, streaks of cloud, a lighthouse on the islands
    "Windy": dict(sky=[(0, (92, 112, 140, 255)), (0.5, (160, 176, 190, 255)), (1, (214, 214, 206, 255))],
                  clouds=(16, (236, 238, 242, 170), 2.6), sun=None,
                  sea=((70, 106, 128, 255), (30, 56, 78, 255)), glint=(236, 244, 248),
                  islands=(96, 112, 128, 255), cliff=(44, 52, 66, 255), gate=None, lighthouse=True, seed=24),
    # 2-3: sunset, the sun setting on the horizon. The sky stands still and the
    # sea scrolls, so the water has warm glints but no path under the sun.
    "Sunset": dict(sky=[(0, (58, 52, 120, 255)), (0.45, (206, 104, 118, 255)), (0.75, (250, 170, 96, 255)),
                        (1, (255, 214, 140, 255))],
                   clouds=(7, (255, 190, 170, 140), 1.4), sun=(700, 480, 95, (255, 226, 150, 255)),
                   sea=((150, 86, 110, 255), (50, 36, 80, 255)), glint=(255, 214, 150),
                   islands=(90, 60, 100, 255), cliff=(44, 28, 56, 255), gate=(120, 30, 40, 255), lighthouse=False,
                   seed=27),
    # the boss arena: a storm coming in at dusk, the sea dark and rough
    "Storm": dict(sky=[(0, (30, 32, 54, 255)), (0.5, (76, 70, 100, 255)), (0.8, (150, 100, 110, 255)),
                       (1, (206, 150, 130, 255))],
                  clouds=(14, (60, 58, 84, 210), 1.8), sun=None, sea=((56, 84, 112, 255), (18, 34, 60, 255)),
                  glint=(210, 226, 240), islands=(58, 62, 86, 255), cliff=(34, 36, 56, 255), gate=None,
                  lighthouse=False, seed=29),
}


def sea_sky(look, L):
    from PIL import ImageDraw
    W, H = 1920, 1080
    sc = Canvas(W, H, ss=1)
    sc.img = vgradient(W, H, L["sky"])
    sc.d = ImageDraw.Draw(sc.img)
    R = rng(L["seed"])
    if L["sun"]:
        x, y, r, col = L["sun"]
        halo = Canvas(W, H, bg=col[:3] + (0,), ss=1)
        halo.circle(x, y, r * 2.2, with_alpha(col, 90))
        halo.blur(60)
        sc.img.alpha_composite(halo.img)
        sc.circle(x, y, r, col)
    n, col, stretch = L["clouds"]
    # Soft clouds, drawn out by the wind where it blows; on a layer of their
    # own, laid over the opaque sky (drawn straight into it, their alpha
    # would punch see-through holes in the sky).
    clouds = Canvas(W, H, bg=col[:3] + (0,), ss=1)  # clear in the clouds' colour: the blur leaves no dark rim
    for _ in range(n):
        cx, cy = R.uniform(0, W), R.uniform(80, 520)
        for k in range(6):
            clouds.ellipse(cx + R.uniform(-120, 120) * stretch, cy + R.uniform(-20, 20), R.uniform(60, 130) * stretch,
                           R.uniform(22, 40) / (stretch ** 0.5), col)
    clouds.blur(2)
    sc.img.alpha_composite(clouds.img)
    if look == "Storm":  # a glow of lightning inside the cloud bank
        flash = Canvas(W, H, bg=(230, 220, 255, 0), ss=1)
        flash.ellipse(560, 300, 260, 120, (230, 220, 255, 70))
        flash.blur(50)
        sc.img.alpha_composite(flash.img)
    save(sc, "Resources/Textures/Seaside/SeasideSky%s.png" % look)


def seaside_look(look):
    from PIL import ImageDraw
    L = SEA_LOOKS[look]
    sea_sky(look, L)
    R = rng(L["seed"] + 100)
    sea = Canvas(2048, 520, ss=1)
    sea.img = vgradient(2048, 520, [(0, L["sea"][0]), (1, L["sea"][1])])
    sea.d = ImageDraw.Draw(sea.img)
    sea.rect(0, 0, 2048, 3, with_alpha(mix(L["sea"][0], CREAM, 0.5), 255))  # the horizon's bright line

    def glints(g):
        for k in range(160 if look != "Storm" else 260):
            y = R.uniform(10, 510)
            x = R.uniform(0, 2048)
            ln = 20 + y * 0.25
            g.rect(x, y, x + ln, y + 1 + y / 200, with_alpha(L["glint"], int(60 + y * 0.2)))
    over(sea, glints)
    save(sea, "Resources/Textures/Seaside/SeasideSea%s.png" % look)
    isl = hill_layer(2048, 600, 380, 160, L["islands"], 22, freq=2, jag=25)
    if L["lighthouse"]:
        x = 1180
        isl.poly([(x - 22, 330), (x + 22, 330), (x + 12, 150), (x - 12, 150)], CREAM)
        for k in range(3):
            isl.rect(x - 20 + k * 2, 190 + k * 50, x + 20 - k * 2, 206 + k * 50, SCARF)
        isl.rect(x - 16, 128, x + 16, 150, (60, 60, 70, 255))
        isl.rect(x - 11, 131, x + 11, 147, (255, 236, 170, 255))  # the lit lamp room
        for k in (-6, 0, 6):  # window bars
            isl.rect(x + k - 1, 131, x + k + 1, 147, (60, 60, 70, 255))
        isl.poly([(x - 20, 128), (x, 108), (x + 20, 128)], SCARF)
        isl.img.alpha_composite(lamp_beam(2048, 600, x, 139))
    save(isl, "Resources/Textures/Seaside/SeasideIslands%s.png" % look)
    if look == "Storm":
        save(sea_stacks(L), "Resources/Textures/Seaside/SeasideRocks%s.png" % look)
    else:
        save(cliffs(L), "Resources/Textures/Seaside/SeasideCliffs%s.png" % look)


def lamp_beam(w, h, lx, ly):
    """A lighthouse's light: a long beam to the left and a short one behind,
    each widening and fading with distance and soft across, and a glow
    around the lamp."""
    col = (255, 232, 160)
    img = Image.new("RGBA", (w, h), col + (0,))
    px = img.load()
    beams = ((-1, 760, 0.15, 0.04, 170), (1, 260, 0.12, 0.03, 90))  # side, length, spread, tilt, peak alpha
    x0, x1 = max(0, lx - 770), min(w, lx + 270)
    y0, y1 = max(0, ly - 130), min(h, ly + 130)
    for y in range(y0, y1):
        for x in range(x0, x1):
            a = 0.0
            for side, length, spread, tilt, peak in beams:
                d = (x - lx) * side
                if d <= 0 or d >= length:
                    continue
                half = 5 + d * spread
                u = (y - ly + d * tilt) / half  # the beam tilts up slightly
                along = (1 - d / length) ** 1.6
                a += peak * along * math.exp(-2.2 * u * u)
            r = math.hypot(x - lx, y - ly)
            a += 200 * math.exp(-(r / 20) ** 2) + 70 * math.exp(-(r / 60) ** 2)
            if a > 0.5:
                px[x, y] = col + (min(255, int(a)),)
    return img


def cliffs(L):
    cl = Canvas(2048, 900, ss=1)
    R = rng(23)
    col = L["cliff"]
    cl.poly([(0, 900), (0, 420), (140, 380), (260, 460), (420, 430), (520, 520), (700, 560),
             (900, 640), (2048, 700), (2048, 900)], col)
    for k in range(8):  # wind-bent pines on the cliff
        x = 40 + k * 70
        g = 420 + k * 6
        cl.limb((x, g), (x + 40, g - 140), 10, 6, col)
        cl.ellipse(x + 60, g - 150, 70, 18, col)
        cl.ellipse(x + 30, g - 110, 50, 14, col)
    x = 900
    while x < 2048:  # rocks along the shore
        cl.ellipse(x, 700, R.uniform(40, 90), R.uniform(20, 50), col)
        x += R.uniform(120, 300)
    if L["gate"]:  # a gate in the distance
        g = L["gate"]
        cl.rect(1500, 520, 1512, 700, g)
        cl.rect(1600, 520, 1612, 700, g)
        cl.rect(1480, 520, 1632, 532, g)
        cl.rect(1490, 550, 1622, 558, g)
    return cl


def sea_stacks(L):
    """Rock stacks standing in the open sea, surf at their feet, and a
    drowned gate between them."""
    c = Canvas(2048, 900, ss=1)
    col = L["cliff"]
    R = rng(31)
    for x0, w, h in ((120, 150, 360), (560, 90, 220), (1320, 190, 430), (1760, 110, 260)):
        pts = [(x0, 900)]
        for k in range(9):
            u = k / 8
            pts.append((x0 + w * u + R.uniform(-12, 12), 900 - h * (0.55 + 0.45 * math.sin(u * math.pi))
                        - R.uniform(0, 24)))
        pts.append((x0 + w, 900))
        c.poly(pts, col)
        c.limb((x0 + w * 0.4, 900 - h - 6), (x0 + w * 0.7, 900 - h - 60), 8, 4, col)  # a bent pine on top
        c.ellipse(x0 + w * 0.78, 900 - h - 64, 46, 12, col)
        for k in range(6):
            fx = x0 + R.uniform(-20, w + 20)
            c.ellipse(fx, 892, R.uniform(20, 50), 6, (220, 230, 240, 160))
    g = (90, 40, 50, 255)
    c.rect(930, 720, 942, 900, g)
    c.rect(1040, 720, 1052, 900, g)
    c.rect(906, 714, 1076, 728, g)
    c.rect(918, 748, 1064, 756, g)
    return c


def seaside():
    for look in SEA_LOOKS:
        seaside_look(look)
    # four frames of a foam-crested wave strip, one per row; the water goes
    # on deep below the crest, so the risen sea covers the view's bottom
    # (drawn twice as wide as it is)
    sh = Sheet(1, 4, 1024, 400)
    for f in range(4):
        c = Canvas(1024, 400, ss=1)
        pts = [(0, 400)]
        for x in range(0, 1025, 4):
            u = x / 1024 * 2 * math.pi
            pts.append((x, 60 + 18 * math.sin(u * 8 + f * math.pi / 2) + 8 * math.sin(u * 19 - f)))
        pts.append((1024, 400))
        c.poly(pts, (28, 84, 134, 255))
        # lit below the crest, darker with depth, with streaks of foam
        water = vgradient(1024, 400, [(0, (70, 140, 180, 255)), (0.35, (34, 92, 140, 255)),
                                      (1, (16, 44, 82, 255))])
        water.putalpha(c.img.getchannel("A"))
        c.img = water
        from PIL import ImageDraw
        c.d = ImageDraw.Draw(c.img)
        R = rng(61 + f)

        def foam(g):
            for k in range(40):
                x, y = R.uniform(0, 1000), R.uniform(100, 300)
                g.rect(x, y, x + R.uniform(20, 70), y + 2, (200, 230, 240, int(150 - y * 0.4)))
        over(c, foam)
        for x in range(0, 1024, 4):
            u = x / 1024 * 2 * math.pi
            y = 60 + 18 * math.sin(u * 8 + f * math.pi / 2) + 8 * math.sin(u * 19 - f)
            c.ellipse(x, y, 2.5, 5, (236, 246, 250, 230))
        sh.put(f, c)
    save(sh, "Resources/Textures/Seaside/SeaWaves.png")


def tile_atlas(name, top, soil, deep, ledge, seed):
    """8 x 8 atlas of 64-pixel tiles (atlas index = cell + 1 in a tile map).
    Row 0: ground top (left end, middle x3, right end, inner corners x2, single)
    Row 1: soil fill x4, deep fill x2, wall left, wall right
    Row 2: 45-degree slopes up/down (solid and soil), 22.5-degree slopes in two halves
    Row 3: one-way ledges (left, middle, right, single), bridge planks x2, posts x2
    Rows 4-7: decoration (grass tufts, stones, lanterns, fence, flowers)."""
    T = 64
    sh = Sheet(8, 8, T, T)
    R = rng(seed)

    def soil_cell(c, col=soil):
        c.rect(0, 0, T, T, col)
        for _ in range(6):
            c.circle(R.uniform(4, T - 4), R.uniform(4, T - 4), R.uniform(2, 5), mix(col, INK, 0.25))

    def top_cell(c, left=False, right=False):
        soil_cell(c)
        x0 = 6 if left else 0
        x1 = T - 6 if right else T
        c.rect(x0, 0, x1, 18, top)
        for k in range(8):
            x = x0 + k * (x1 - x0) / 8 + 4
            c.poly([(x - 4, 16), (x, 24 + R.uniform(0, 4)), (x + 4, 16)], top)
        c.rect(x0, 0, x1, 4, mix(top, CREAM, 0.3))
        if left:
            c.rect(0, 0, 6, T, (0, 0, 0, 0))
        if right:
            c.rect(T - 6, 0, T, T, (0, 0, 0, 0))

    cells = {}
    for i, (l, r) in enumerate([(True, False), (False, False), (False, False), (False, False),
                                (False, True)]):
        c = sh.cell()
        top_cell(c, l, r)
        cells[i] = c
    for i in (5, 6):
        c = sh.cell()
        soil_cell(c)
        c.rect(0 if i == 5 else T - 14, 0, 14 if i == 5 else T, 14, top)
        cells[i] = c
    c = sh.cell()
    top_cell(c, True, True)
    cells[7] = c
    for i in range(8):
        c = sh.cell()
        if i < 4:
            soil_cell(c)
        elif i < 6:
            soil_cell(c, deep)
        else:
            soil_cell(c, deep)
            x = 0 if i == 6 else T - 10
            c.rect(x, 0, x + 10, T, mix(deep, INK, 0.4))
        cells[8 + i] = c
    # slopes: up to the right, down to the right, then gentle halves. The
    # grass lies below the surface line, as deep as on flat ground, so that
    # ramp cells meet each other and the flat ground without a step; where a
    # ramp cell's grass runs past its lower corner, the soil cell under it
    # (16 + 6 under a rise, 16 + 7 under a fall) carries on.
    band, shine = 18, 4
    def slope(c, y_left, y_right):
        c.poly([(0, y_left), (T, y_right), (T, T), (0, T)], soil)
        c.poly([(0, y_left), (T, y_right), (T, y_right + band), (0, y_left + band)], top)
        c.poly([(0, y_left), (T, y_right), (T, y_right + shine), (0, y_left + shine)], mix(top, CREAM, 0.3))
    for i, (a, b) in enumerate([(T, 0), (0, T), (T, T / 2), (T / 2, 0), (0, T / 2), (T / 2, T)]):
        c = sh.cell()
        slope(c, a, b)
        cells[16 + i] = c
    for i, x in ((6, 0), (7, T)):
        c = sh.cell()
        soil_cell(c)
        d = 1 if x == 0 else -1
        c.poly([(x, 0), (x + d * band, 0), (x, band)], top)
        c.poly([(x, 0), (x + d * shine, 0), (x, shine)], mix(top, CREAM, 0.3))
        cells[16 + i] = c
    # one-way ledges: a thin plank with a grass lip, open below
    for i in range(4):
        c = sh.cell()
        x0 = 4 if i in (0, 3) else 0
        x1 = T - 4 if i in (2, 3) else T
        c.rect(x0, 4, x1, 20, ledge, radius=3)
        c.rect(x0, 2, x1, 8, top, radius=2)
        if i in (0, 3):
            c.limb((14, 20), (20, 40), 6, 3, ledge)
        if i in (2, 3):
            c.limb((T - 14, 20), (T - 20, 40), 6, 3, ledge)
        cells[24 + i] = c
    for i in range(2):
        c = sh.cell()
        for k in range(4):
            c.rect(k * 16 + 1, 6, k * 16 + 15, 18, mix(WOOD, CREAM, 0.15 * k % 0.3))
        c.d.line(c.pts([(0, 4), (T, 4)]), fill=(60, 40, 30, 255), width=int(3 * c.ss))
        cells[28 + i] = c
    for i in range(2):
        c = sh.cell()
        c.rect(24, 0, 40, T, WOOD)
        c.rect(22, 0, 42, 8, mix(WOOD, CREAM, 0.3))
        cells[30 + i] = c
    # decoration
    for i in range(32):
        c = sh.cell()
        kind = i % 8
        if kind in (0, 1):
            for k in range(7):
                x = R.uniform(8, 56)
                c.limb((x, T), (x + R.uniform(-8, 8), T - R.uniform(16, 40)), 5, 1, top)
        elif kind in (2, 3):
            c.ellipse(32, T - 12, R.uniform(16, 28), R.uniform(10, 14), (110, 104, 120, 255))
            c.ellipse(28, T - 16, 8, 4, (150, 144, 160, 255))
        elif kind == 4:  # stone lantern
            c.rect(26, 30, 38, T, (130, 126, 130, 255))
            c.rect(18, 20, 46, 32, (150, 146, 150, 255))
            c.rect(22, 22, 42, 30, (255, 200, 110, 255))
            c.poly([(14, 20), (32, 6), (50, 20)], (110, 106, 110, 255))
        elif kind == 5:  # fence
            c.rect(8, 20, 14, T, WOOD)
            c.rect(50, 20, 56, T, WOOD)
            c.rect(0, 30, T, 36, WOOD)
            c.rect(0, 46, T, 52, WOOD)
        else:  # flowers
            for k in range(4):
                x = 10 + k * 14
                c.limb((x, T), (x, T - 22 - k * 3), 2, 2, top)
                c.circle(x, T - 24 - k * 3, 5, (SCARF, GOLD, CREAM, (200, 140, 220, 255))[k])
        cells[32 + i] = c
    for i, c in cells.items():
        sh.put(i, c)
    save(sh, "Resources/Textures/%s/%sTiles.png" % (name, name))
    # The earth under the lowest tile row, stretched along the ground: bands
    # of soil going from the tiles' colour down into the dark, so the ground
    # reads as earth (or packed sand) rather than a flat slab.
    fill = Image.new("RGBA", (8, 512))
    px = fill.load()
    R = rng(seed + 7)
    bands, y = [], 0
    while y < 512:  # strata of varying depth, alternately lighter and darker
        h = int(R.uniform(14, 60))
        bands.append((y, y + h, R.uniform(-0.12, 0.12)))
        y += h
    for y0, y1, shade in bands:
        for y in range(y0, min(512, y1)):
            t = y / 511
            base = mix(soil, deep, min(1.0, t * 2.2)) if t < 0.45 else mix(deep, INK, (t - 0.45) / 0.55 * 0.7)
            col = mix(base, CREAM if shade > 0 else INK, abs(shade))
            if y1 - y <= 2:  # a thin dark seam under each band
                col = mix(col, INK, 0.35)
            for x in range(8):
                px[x, y] = col
    save(fill, "Resources/Textures/%s/%sGroundFill.png" % (name, name))
    # A pit: its earth walls left and right, the shaft between them falling
    # away into the dark (drawn stretched to the pit's width and depth).
    c = Canvas(192, 640)
    c.img = vgradient(192 * c.ss, 640 * c.ss, [(0, mix(deep, INK, 0.55)), (0.35, mix(deep, INK, 0.85)),
                                                (1, (8, 6, 14, 255))])
    from PIL import ImageDraw
    c.d = ImageDraw.Draw(c.img)
    for side in (0, 1):
        pts = [(0, 0) if side == 0 else (192, 0)]
        for k in range(17):
            y = k * 40
            w = 22 + 10 * math.sin(k * 1.7 + side) + R.uniform(-4, 4)
            pts.append((w if side == 0 else 192 - w, y))
        pts.append((0, 640) if side == 0 else (192, 640))
        c.poly(pts, mix(soil, INK, 0.25))
        for k in range(8):  # roots and stones sticking out of the wall
            y = R.uniform(20, 600)
            x0 = 20 if side == 0 else 172
            c.limb((x0, y), (x0 + (1 if side == 0 else -1) * R.uniform(10, 30), y + R.uniform(8, 30)), 5, 2,
                   mix(soil, INK, 0.45))
    save(c, "Resources/Textures/%s/%sPit.png" % (name, name))


# ---------------------------------------------------------------- characters
def heroine():
    rows = F.heroine_rows()
    sh = PackedSheet(packing.sheet("Player/YorineSpriteSheet.png"))
    for r, (name, n, fn, loop) in enumerate(rows):
        sh.fill_row(r, n, lambda c, i, n, name=name, fn=fn: F.paint_heroine_frame(c, name, fn, i, n))
    save(sh, "Resources/Textures/Player/YorineSpriteSheet.png")
    # revive: the partner circles while she rises
    sh = Sheet(8, 1, 192, 192)
    def rev(c, i, n):
        t = i / (n - 1)
        p = F.pose(lean=-30 * (1 - t), ua_f=20, ua_b=-20, th_f=20 * (1 - t), sh_f=-40 * (1 - t),
                   dy=30 * (1 - t))
        F.draw_heroine(c, p, 96, 108, 0.95)
        for k in range(6):
            a = t * 6.28 + k * 1.05
            c.circle(96 + math.cos(a) * 60, 100 + math.sin(a) * 20, 4, with_alpha(SPIRIT, 200))
    sh.fill_row(0, 8, rev)
    save(sh, "Resources/Textures/Player/YorineReviveSpriteSheet.png")
    # focus pose and sigh (sword sheath) : 4 frames each
    sh = Sheet(4, 2, 192, 192)
    sh.fill_row(0, 4, lambda c, i, n: F.draw_heroine(
        c, F.pose(ua_f=100 + i * 5, la_f=40, ua_b=-20, th_f=30, sh_f=-40, th_b=-30, dy=8,
                  sword=190 + i * 5), 96, 108, 0.95))
    sh.fill_row(1, 4, lambda c, i, n: F.draw_heroine(
        c, F.pose(ua_f=20 - i * 4, la_f=80, lean=-2 * i, head=10, hair=-40), 96, 108, 0.95))
    save(sh, "Resources/Textures/Player/YorineFocusSpriteSheet.png")


def partner():
    rows = packing.PARTNER_ROWS
    sh = PackedSheet(packing.sheet("Player/RureridiSpriteSheet.png"))
    for r, (name, n) in enumerate(rows):
        sh.fill_row(r, n, lambda c, i, n, name=name: F.paint_partner_frame(c, name, i, n))
    save(sh, "Resources/Textures/Player/RureridiSpriteSheet.png")


def banner_back(c, band, i):
    """The cut-in's banner: a brushed band with ragged ends, lit from its
    upper edge, crossed by speed lines, with a gold trim above and below."""
    R = rng(90 + i)
    top = lambda x: 40 - 40 * x / 640
    bot = lambda x: 240 - 40 * x / 640
    layer = Canvas(640, 240)
    pts = [(x, top(x) + R.uniform(-3, 3)) for x in range(0, 641, 16)]
    pts += [(x, bot(x) + R.uniform(-3, 3)) for x in range(640, -1, -16)]
    layer.poly(pts, with_alpha(mix(band, INK, 0.55), 235))

    def details(g):
        for k in range(6):  # lighter bands toward the top edge
            g.poly([(0, top(0) + 6 + k * 10), (640, top(640) + 6 + k * 10), (640, top(640) + 12 + k * 10),
                    (0, top(0) + 12 + k * 10)], with_alpha(mix(band, CREAM, 0.3), 60 - k * 9))
        for k in range(26):  # speed lines running along the band
            y = R.uniform(0.15, 0.95)
            x0 = R.uniform(-100, 560)
            x1 = x0 + R.uniform(80, 260)
            yy = lambda x: top(x) + (bot(x) - top(x)) * y
            g.line([(x0, yy(x0)), (x1, yy(x1))], with_alpha(CREAM, int(R.uniform(40, 110))), R.uniform(1, 3),
                   joint=False)
        for edge, off in ((top, 4), (bot, -8)):  # gold trims
            g.poly([(0, edge(0) + off), (640, edge(640) + off), (640, edge(640) + off + 4),
                    (0, edge(0) + off + 4)], with_alpha(GOLD, 220))
    mask = layer.img.getchannel("A")
    over(layer, details)
    from PIL import ImageChops
    layer.img.putalpha(ImageChops.darker(layer.img.getchannel("A"), mask))  # the lines stay on the band
    # ragged, fading ends where the band is torn off
    for side in (0, 640):
        for k in range(12):
            y = R.uniform(0, 240)
            layer.poly([(side, y - 8), (side + (1 if side == 0 else -1) * R.uniform(10, 40), y), (side, y + 8)],
                       (0, 0, 0, 0))
    c.paste(layer, 0, 0)


def faces():
    """Close-up cut-ins for the finishing move: 4 frames that slide and brighten."""
    for who in ("Yorine", "Rureridi"):
        sh = Sheet(4, 1, 640, 240)
        for i in range(4):
            c = sh.cell()
            band = SCARF if who == "Yorine" else SPIRIT
            banner_back(c, band, i)
            off = 60 * (3 - i)
            if who == "Yorine":
                p = F.pose(head=10, hair=-90, scarf=-100, ua_f=150, la_f=20)
                layer = Canvas(640, 240)
                F.draw_heroine(layer, p, 320 - off, 340, 2.6)
                c.paste(layer, 0, 0)
                c.rect(300 - off, 90, 380 - off, 100, with_alpha(CREAM, 255))  # eye glint
            else:
                F.draw_partner(c, 330 - off, 120, 270, 3.0, glow_a=1.5)
            sh.put(i, c)
        save(sh, "Resources/Textures/Player/%sUltiFaceSpriteSheet.png" % who)


def enemies():
    rows = F.imp_rows()
    for kind, tag in (("melee", "Melee"), ("shield", "Shield"), ("helmet", "Helmet")):
        sh = PackedSheet(packing.sheet("Enemies/Kappa%sSpriteSheet.png" % tag))
        for r, (name, n) in enumerate(rows):
            sh.fill_row(r, n, lambda c, i, n, name=name: F.paint_imp_frame(c, kind, name, i, n))
        save(sh, "Resources/Textures/Enemies/Kappa%sSpriteSheet.png" % tag)
    rows = F.bird_rows()
    # Square cells: the flapping wings reach some 95 above and below its body.
    sh = PackedSheet(packing.sheet("Enemies/OnmorakiSpriteSheet.png"))
    for r, (name, n) in enumerate(rows):
        sh.fill_row(r, n, lambda c, i, n, name=name: F.paint_bird_frame(c, name, i, n))
    save(sh, "Resources/Textures/Enemies/OnmorakiSpriteSheet.png")
    rows = F.wheel_rows()
    for part in (1, 2):
        sh = PackedSheet(packing.sheet("Enemies/WanyudoSpriteSheet%d.png" % part))
        for r, (name, n) in enumerate(rows):
            sh.fill_row(r, n, lambda c, i, n, name=name: F.paint_wheel_frame(c, part, name, i, n))
        save(sh, "Resources/Textures/Enemies/WanyudoSpriteSheet%d.png" % part)
    rows = F.guardian_rows()
    sh = PackedSheet(packing.sheet("Enemies/ZuijinSpriteSheet.png"))
    for r, (name, n) in enumerate(rows):
        sh.fill_row(r, n, lambda c, i, n, name=name: F.paint_guardian_frame(c, name, i, n))
    save(sh, "Resources/Textures/Enemies/ZuijinSpriteSheet.png")
    # projectiles
    c = Canvas(160, 24)
    c.limb((8, 12), (120, 12), 5, 4, F.WOOD_L)
    c.poly([(116, 4), (156, 12), (116, 20)], STEEL)
    save(c, "Resources/Textures/Enemies/Spear.png")
    c = Canvas(96, 16)
    c.limb((6, 8), (80, 8), 3, 3, F.WOOD_L)
    c.poly([(78, 2), (94, 8), (78, 14)], STEEL)
    c.poly([(2, 2), (14, 8), (2, 14)], CREAM)
    save(c, "Resources/Textures/Enemies/Arrow.png")
    sh = Sheet(4, 1, 96, 96)
    def fireball(c, i, n):
        layer = Canvas(96, 96)
        for k in range(5):
            layer.circle(48 - k * 8 + 2 * math.sin(i + k), 48 + 3 * math.cos(i * 2 + k), 20 - k * 3,
                         mix(FIRE_HOT, FIRE_DEEP, k / 5))
        layer.glow(6, 1.4)
        c.paste(layer, 0, 0)
    sh.fill_row(0, 4, fireball)
    save(sh, "Resources/Textures/Enemies/Fireball.png")


def boss():
    sh = Sheet(4, 4, 512, 448)
    names = [("idle", 4), ("emerge", 4), ("attack", 4), ("hit", 2), ("dead", 2)]
    idx = 0
    for name, n in names:
        for i in range(n):
            c = sh.cell()
            t = i / n
            dy = {"emerge": (1 - t) * 200, "dead": t * 120}.get(name, 0)
            F.draw_boss_body(c, 256, 230 + dy, t, name)
            sh.put(idx, c)
            idx += 1
    save(sh, "Resources/Textures/Boss/AkkorokamuiBodySpriteSheet.png")

    def tentacle_sheet(fname, rows, kind):
        sh = PackedSheet(packing.sheet("Boss/%s.png" % fname))
        assert sh.layout.counts == [n for _, n, _ in rows], fname
        top = sh.layout.top
        for r, (name, n, fn) in enumerate(rows):
            for i in range(n):
                c = Canvas(packing.TENTACLE_W, packing.TENTACLE_H)
                t = i / max(1, n - 1)
                curl, wave, ln = fn(t)
                F.draw_tentacle(c, (128, 640), ln, 70 if kind != "mini" else 44, curl, wave,
                                s_seed=t * 3, tip_spike=(kind == "A"))
                img = c.final()
                assert img.crop((0, 0, img.width, top)).getbbox() is None, (fname, r, i)
                sh.put(sh.layout.at(r, i), img.crop((0, top, img.width, img.height)))
        save(sh, "Resources/Textures/Boss/%s.png" % fname)

    sway = lambda amp, ln=560: (lambda t: (amp * math.sin(t * 2 * math.pi), 3, ln))
    for kind in ("A", "B"):
        for e in (1, 2, 3):
            tentacle_sheet("Tentacle%sIdleE%d" % (kind, e),
                           [("idle", 4, sway(2 + e)), ("idleloop", 6, sway(4 + e)),
                            ("idling", 6, sway(6 + e))], kind)
        if kind == "A":
            atk = [("idle", 4, sway(3)), ("drawback", 6, lambda t: (-14 * t, 2, 560 - 120 * t)),
                   ("attack", 6, lambda t: (10 * (1 - t), 0, 440 + 190 * t))]
        else:
            atk = [("idle", 4, sway(3)), ("attack", 8, lambda t: (22 * math.sin(t * math.pi), 1,
                                                                    560 - 200 * math.sin(t * math.pi)))]
        tentacle_sheet("Tentacle%sAttackSS" % kind, atk, kind)
        tentacle_sheet("Tentacle%sRecoverSS" % kind,
                       [("idle", 4, sway(3)), ("recover", 6, lambda t: (8 * (1 - t), 3, 420 + 140 * t))],
                       kind)
    tentacle_sheet("MiniTentacleAIdleSS", [("idle", 4, sway(3, 380)), ("idleloop", 6, sway(6, 380)),
                                           ("idling", 6, sway(9, 380))], "mini")
    tentacle_sheet("MiniTentacleAAttackSS",
                   [("idle", 4, sway(3, 380)), ("drawback", 6, lambda t: (-12 * t, 2, 380 - 80 * t)),
                    ("attack", 6, lambda t: (12 * (1 - t), 0, 300 + 160 * t)),
                    ("recover", 6, lambda t: (6 * (1 - t), 3, 300 + 80 * t))], "mini")
    tentacle_sheet("MiniTentacleAEmergeSS",
                   [("idle", 4, sway(3, 380)), ("emerge", 6, lambda t: (4, 3, 40 + 340 * t)),
                    ("submerge", 6, lambda t: (4, 3, 380 - 340 * t))], "mini")
    # The orb volley. Cells are 128 x 256 with the orb in the upper square
    # (the sprite is shifted down to match): the burst of a landing orb
    # spreads over the sand some 124 under the orb's centre.
    sh = Sheet(4, 2, 128, 256)
    for i in range(8):
        c = sh.cell()
        layer = Canvas(128, 256)
        if i < 4:
            layer.circle(64, 64, 26 + 2 * math.sin(i * 1.57), (150, 60, 200, 255))
            layer.circle(64, 64, 18, (190, 110, 235, 255))
            layer.circle(58, 56, 9, (240, 200, 255, 255))
        else:  # the burst: a flash at the orb, a plume down to the sand and a ring along it
            t = (i - 4) / 3
            a = int(230 * (1 - t) + 20)
            layer.circle(64, 64 + 40 * t, 30 + 20 * t, with_alpha((200, 120, 255, 255), a))
            layer.limb((64, 64), (64, 188), 40 * (1 - t) + 12, 60 * (1 - t) + 20, with_alpha((170, 90, 240, 255), a))
            layer.ellipse(64, 188, 30 + 32 * t, 10 + 6 * t, with_alpha((240, 210, 255, 255), a))
        layer.glow(8, 1.5)
        c.paste(layer, 0, 0)
        sh.put(i, c)
    save(sh, "Resources/Textures/Boss/AkkorokamuiOrb.png")
    # The aim marker: a ring lying on the sand (the marker's centre is 54
    # over the floor, its ring at the cell's foot) under a column of light.
    c = Canvas(160, 160)
    beam = Canvas(160, 160)
    beam.poly([(60, 134), (100, 134), (90, 0), (70, 0)], with_alpha(SCARF, 70))
    beam.blur(6)
    c.paste(beam, 0, 0)
    c.ellipse(80, 134, 70, 18, with_alpha(SCARF, 60))
    c.ellipse(80, 134, 70, 18, None, outline=with_alpha(SCARF, 240), width=5)
    c.ellipse(80, 134, 38, 9, None, outline=with_alpha(GOLD, 230), width=3)
    c.ellipse(80, 134, 8, 3, with_alpha(GOLD, 255))
    save(c, "Resources/Textures/Boss/AkkorokamuiAim.png")
    c = Canvas(96, 512)
    for k in range(8):
        c.rect(10, k * 64 + 4, 86, k * 64 + 60, (90, 70, 50, 255), outline=(40, 30, 24, 255),
               width=4, radius=6)
    c.rect(40, 0, 56, 512, (60, 46, 34, 255))
    save(c, "Resources/Textures/Stage/AmbushBarrier.png")


# ---------------------------------------------------------------- stage objects
def stage_objects():
    c = Canvas(320, 48)
    c.rect(0, 8, 320, 40, (120, 84, 56, 255), radius=6)
    c.rect(0, 6, 320, 16, (156, 116, 80, 255), radius=6)
    for k in range(6):
        c.circle(26 + k * 54, 30, 4, (60, 40, 30, 255))
    save(c, "Resources/Textures/Stage/MovingPlatformFront.png")
    c = Canvas(320, 64)
    c.rect(10, 0, 310, 56, (70, 50, 40, 255), radius=6)
    save(c, "Resources/Textures/Stage/MovingPlatformBack.png")
    # checkpoint shrine lantern, 4 frames glowing
    sh = Sheet(4, 1, 128, 192)
    def lantern(c, i, n):
        c.rect(56, 100, 72, 192, (110, 106, 112, 255))
        c.rect(36, 60, 92, 104, (140, 136, 142, 255))
        g = Canvas(128, 192)
        g.rect(44, 66, 84, 98, with_alpha(FIRE_HOT, 140 + 30 * i))
        g.glow(6 + i * 2, 1.2)
        c.paste(g, 0, 0)
        c.poly([(24, 60), (64, 24), (104, 60)], (110, 106, 112, 255))
    sh.fill_row(0, 4, lantern)
    save(sh, "Resources/Textures/Stage/Checkpoint.png")
    # hanging paper lantern: the string runs down to the body from the top
    # of the lantern as it was drawn in a 96 x 256 frame; the frame is wider
    # and taller around it, for its burst. Row 0 sways and glows, row 1 bursts
    # into flame and falls apart as wide as its blast reaches.
    cw, ch = 512, 512
    dx, dy = (cw - 96) / 2, (ch - 256) / 2
    sh = Sheet(4, 2, cw, ch)
    def paper(c, i, n):
        sway = 4 * math.sin(i / n * 6.28)
        c.line([(48 + dx, dy), (48 + dx + sway, 92 + dy)], (60, 44, 36, 255), 3)
        body = Canvas(cw, ch)
        x = 48 + dx + sway
        body.rect(x - 6, 86 + dy, x + 6, 98 + dy, WOOD, radius=2)
        body.ellipse(x, 150 + dy, 34, 52, (226, 70, 52, 255))
        for k in (-1, 0, 1):
            body.ellipse(x, 150 + dy, 34 - 14 * abs(k), 52, None, outline=(150, 36, 30, 255), width=2)
        body.rect(x - 8, 198 + dy, x + 8, 210 + dy, WOOD, radius=2)
        glow = Canvas(cw, ch)
        glow.ellipse(x, 150 + dy, 18, 30, with_alpha(FIRE_HOT, 120 + 25 * i))
        glow.glow(6, 1.2)
        c.paste(body, 0, 0)
        c.paste(glow, 0, 0)
    def burst(c, i, n):
        t = (i + 1) / n
        x, y = 48 + dx, 150 + dy
        layer = Canvas(cw, ch)
        R = rng(31)
        for k in range(16):
            a = R.uniform(0, 6.28)
            d = (30 + 170 * t) * R.uniform(0.7, 1.0)
            layer.circle(x + math.cos(a) * d, y + math.sin(a) * d, 18 * (1 - t) + 5,
                         with_alpha((226, 70, 52, 255), int(255 * (1 - t) + 40)))
        layer.circle(x, y, 40 + 110 * t, with_alpha(FIRE_MID, int(230 * (1 - t) + 20)))
        if t < 1:  # a clear core would punch a hole in the fading fire
            layer.circle(x, y, 24 + 60 * t, with_alpha(FIRE_HOT, int(255 * (1 - t))))
        layer.glow(12, 1.4)
        c.paste(layer, 0, 0)
    sh.fill_row(0, 4, paper)
    sh.fill_row(1, 4, burst)
    save(sh, "Resources/Textures/Stage/PaperLantern.png")
    # The lantern's post, 192 x 480, bottom on the deck: the string hangs at
    # x 24 from the arm's hook 420 up; the post stands at x 150.
    c = Canvas(192, 480)
    dark = mix(WOOD, INK, 0.35)
    c.rect(142, 34, 158, 480, WOOD)
    c.rect(142, 34, 147, 480, mix(WOOD, CREAM, 0.2))
    c.rect(136, 458, 164, 480, dark, radius=3)
    c.rect(138, 24, 162, 38, dark, radius=3)  # the cap
    c.rect(14, 46, 162, 58, WOOD, radius=3)  # the arm
    c.rect(14, 46, 162, 50, mix(WOOD, CREAM, 0.2), radius=2)
    c.limb((150, 120), (100, 56), 8, 8, WOOD)  # the brace under it
    for y in (70, 300, 420):  # rope bindings
        c.rect(140, y, 160, y + 6, PAPER)
    c.line([(24, 56), (24, 62)], (60, 44, 36, 255), 3)
    c.circle(24, 60, 4, None, outline=(60, 44, 36, 255), width=2)  # the hook
    save(c, "Resources/Textures/Stage/LanternPost.png")
    # clay pot that can be thrown: whole, two cracks, shards
    sh = Sheet(4, 1, 96, 96)
    def pot(c, i, n):
        clay, dark = (176, 104, 70, 255), (110, 60, 42, 255)
        if i < 3:
            c.ellipse(48, 58, 32, 30, clay)
            c.rect(32, 18, 64, 34, clay, radius=4)
            c.rect(28, 14, 68, 22, dark, radius=4)
            for k in range(i):
                x = 40 + 16 * k
                c.line([(x, 36), (x + 6, 52), (x - 2, 66), (x + 4, 80)], INK, 3)
        else:
            for x, y, a in ((26, 78, 0), (50, 82, 1), (72, 76, 2)):
                c.poly([(x - 12, y + 6), (x - 4 + a, y - 10), (x + 12, y + 4)], clay)
    sh.fill_row(0, 4, pot)
    save(sh, "Resources/Textures/Stage/ClayPot.png")
    # tutorial sign post: a rolled notice that unrolls into a "?" board
    sh = Sheet(5, 1, 160, 200)
    def sign(c, i, n):
        c.rect(70, 80, 90, 200, WOOD)
        t = i / (n - 1)
        half = 8 + 62 * t
        if t > 0:
            c.rect(80 - half, 10, 80 + half, 100, PAPER, outline=WOOD, width=6, radius=8)
        for x in (80 - half, 80 + half):
            c.rect(x - 9, 4, x + 9, 106, WOOD, radius=8)
        if i == n - 1:
            c.text(80, 55, "?", 56, WOOD)
    sh.fill_row(0, 5, sign)
    save(sh, "Resources/Textures/Tutorial/TutorialSignSheet.png")
    for name, keys, caption in (("Move", ["A", "D"], "move"), ("Jump", ["W"], "jump"),
                                ("Dash", ["SPACE"], "dash"), ("Slash", ["LMB"], "drag to slash"),
                                ("Focus", ["RMB"], "hold to focus"), ("Drop", ["S"], "drop down")):
        c = Canvas(480, 200)
        c.rect(0, 0, 480, 200, with_alpha(PAPER, 235), outline=WOOD, width=6, radius=16)
        x = 240 - (len(keys) - 1) * 70
        for k in keys:
            wdt = 60 if len(k) == 1 else 110
            c.rect(x - wdt, 30, x + wdt, 110, CREAM, outline=INK, width=5, radius=12)
            c.text(x, 72, k, 40, INK, display=False)
            x += 140
        c.text(240, 158, caption, 44, INK)
        save(c, "Resources/Textures/Tutorial/Tut%s.png" % name)


# ---------------------------------------------------------------- effects
def effects():
    for style, ang in (("Horizontal", 0), ("Vertical", 90), ("Diagonal", 45)):
        c = Canvas(512, 48)
        c.poly([(0, 24), (256, 14), (512, 24), (256, 34)], with_alpha(CREAM, 255))
        c.poly([(20, 24), (256, 20), (492, 24), (256, 28)], (255, 255, 255, 255))
        c.glow(6, 1.2)
        # the same thin stroke for each style; the style only tints it
        tint = {"Horizontal": STEEL, "Vertical": SPIRIT, "Diagonal": CREAM}[style]
        img = c.final()
        lay = Image.new("RGBA", img.size, tint)
        lay.putalpha(img.getchannel("A"))
        save(Image.alpha_composite(lay, img.point(lambda v: v) if False else img),
             "Resources/Textures/Effects/SlashLine%s.png" % style)
        sh = Sheet(6, 1, 384, 384)
        def eff(c, i, n, ang=ang):
            layer = Canvas(384, 384)
            t = i / (n - 1)
            w = 60 * (1 - t) + 4
            ln = 150 + 40 * t
            a = ang * math.pi / 180
            dx, dy = math.cos(a) * ln, -math.sin(a) * ln
            nx, ny = -dy / ln, dx / ln
            layer.poly([(192 - dx, 192 - dy), (192 + nx * w, 192 + ny * w), (192 + dx, 192 + dy),
                        (192 - nx * w * 0.3, 192 - ny * w * 0.3)], with_alpha(CREAM, int(250 * (1 - t) + 5)))
            for k in range(6):
                s = (k - 2.5) / 2.5
                px = 192 + dx * s + nx * (20 + 60 * t) * (1 if k % 2 else -1)
                py = 192 + dy * s + ny * (20 + 60 * t) * (1 if k % 2 else -1)
                layer.circle(px, py, 5 * (1 - t) + 1, with_alpha(SPIRIT, 220))
            layer.glow(8, 1.5)
            c.paste(layer, 0, 0)
        sh.fill_row(0, 6, eff)
        save(sh, "Resources/Textures/Effects/Slash_Effect%s.png" % style)

    def burst_sheet(fname, n, cell, painter, cols=None):
        cols = cols or n
        sh = Sheet(cols, (n + cols - 1) // cols, cell, cell)
        for i in range(n):
            c = sh.cell()
            painter(c, i, n)
            sh.put(i, c)
        save(sh, "Resources/Textures/Effects/%s.png" % fname)

    def splatter(c, i, n):
        R = rng(5)
        t = i / (n - 1)
        for k in range(16):
            a = R.uniform(0, 6.28)
            d = R.uniform(20, 100) * (0.3 + t)
            r = R.uniform(6, 16) * (1 - 0.6 * t)
            c.circle(128 + math.cos(a) * d, 128 + math.sin(a) * d + 20 * t * t, r,
                     with_alpha((30, 20, 40, 255), int(255 * (1 - t * t))))
        c.circle(128, 128, 40 * (1 - t), with_alpha(CREAM, int(200 * (1 - t))))
    burst_sheet("Splatter", 8, 256, splatter)

    def sparks(c, i, n):
        layer = Canvas(c.w, c.h)
        t = i / (n - 1)
        R = rng(6)
        for k in range(12):
            a = R.uniform(0, 6.28)
            d0, d1 = 20 + 80 * t, 40 + 90 * t
            layer.limb((96 + math.cos(a) * d0, 96 + math.sin(a) * d0),
                       (96 + math.cos(a) * d1, 96 + math.sin(a) * d1), 5 * (1 - t) + 1, 1,
                       with_alpha(GOLD, int(255 * (1 - t))))
        layer.circle(96, 96, 24 * (1 - t) + 2, with_alpha(CREAM, int(255 * (1 - t))))
        layer.glow(4, 1.3)
        c.paste(layer, 0, 0)
    burst_sheet("BlockSparks", 6, 192, sparks)

    def stun(c, i, n):
        for k in range(3):
            a = i / n * 6.28 + k * 2.09
            x, y = 64 + math.cos(a) * 44, 64 + math.sin(a) * 12
            pts = [F.polar((x, y), j * 36, 10 if j % 2 == 0 else 4) for j in range(10)]
            c.poly(pts, GOLD)
    burst_sheet("StunStars", 8, 128, stun)

    def orb(c, i, n):
        layer = Canvas(c.w, c.h)
        r = 20 + 3 * math.sin(i / n * 6.28)
        layer.circle(48, 48, r, with_alpha(SPIRIT, 200))
        layer.circle(44, 42, r * 0.4, with_alpha(CREAM, 255))
        layer.glow(8, 1.6)
        c.paste(layer, 0, 0)
    burst_sheet("SoulOrb", 8, 96, orb)

    def heal(c, i, n):
        layer = Canvas(c.w, c.h)
        r = 18 + 3 * math.sin(i / n * 6.28)
        layer.circle(48, 48, r, with_alpha((120, 240, 140, 255), 220))
        layer.rect(42, 34, 54, 62, CREAM)
        layer.rect(34, 42, 62, 54, CREAM)
        layer.glow(6, 1.4)
        c.paste(layer, 0, 0)
    burst_sheet("HealthOrb", 8, 96, heal)

    def smoke(c, i, n):
        R = rng(8)
        t = i / (n - 1)
        for k in range(10):
            a = R.uniform(0, 6.28)
            d = R.uniform(0, 60) * (0.5 + t)
            c.circle(128 + math.cos(a) * d, 150 + math.sin(a) * d * 0.5 - 60 * t,
                     R.uniform(30, 50) * (0.6 + 0.6 * t), with_alpha((200, 196, 210, 255), int(220 * (1 - t))))
        c.blur(3)
    burst_sheet("Smoke", 8, 256, smoke)

    def fire(c, i, n):
        layer = Canvas(c.w, c.h)
        R = rng(9)
        for k in range(9):
            x = 64 + R.uniform(-30, 30)
            h = R.uniform(60, 130) * (0.8 + 0.3 * math.sin(i / n * 6.28 + k))
            layer.limb((x, 176), (x + R.uniform(-10, 10), 176 - h), 30, 4,
                       mix(FIRE_DEEP, FIRE_HOT, k / 9))
        layer.glow(8, 1.5)
        c.paste(layer, 0, 0)
    sh = Sheet(8, 1, 128, 192)
    sh.fill_row(0, 8, fire)
    save(sh, "Resources/Textures/Effects/Fire.png")

    def boom(c, i, n):
        layer = Canvas(c.w, c.h)
        t = i / (n - 1)
        layer.circle(128, 128, 30 + 90 * t, with_alpha(FIRE_MID, int(255 * (1 - t))))
        layer.circle(128, 128, 20 + 60 * t, with_alpha(FIRE_HOT, int(255 * (1 - t) ** 2)))
        layer.glow(10, 1.5)
        c.paste(layer, 0, 0)
    burst_sheet("Explosion", 8, 256, boom)

    def splash(c, i, n):
        t = i / (n - 1)
        R = rng(10)
        for k in range(14):
            a = R.uniform(-2.6, -0.5)
            d = R.uniform(40, 110) * t
            c.circle(128 + math.cos(a) * d, 200 + math.sin(a) * d * 1.6 + 140 * t * t,
                     8 * (1 - t) + 2, with_alpha((200, 230, 250, 255), int(240 * (1 - t))))
        c.ellipse(128, 210, 60 + 40 * t, 10, with_alpha((200, 230, 250, 255), int(200 * (1 - t))))
    burst_sheet("WaterSplash", 8, 256, splash)

    def flash(c, i, n):
        t = i / (n - 1)
        c.circle(128, 128, 20 + 100 * t, with_alpha(CREAM, int(255 * (1 - t))))
        c.blur(6)
    burst_sheet("Flash", 6, 256, flash)

    # particle textures (white so that the particle tint colours them)
    save(radial(64, (255, 255, 255, 255), (255, 255, 255, 0), 1.4), "Resources/Textures/Particles/SoftDot.png")
    save(radial(32, (255, 255, 255, 255), (255, 255, 255, 0), 0.6), "Resources/Textures/Particles/Spark.png")
    c = Canvas(64, 64)
    R = rng(12)
    for k in range(6):
        c.circle(32 + R.uniform(-10, 10), 32 + R.uniform(-10, 10), R.uniform(10, 18), (255, 255, 255, 90))
    c.blur(3)
    save(c, "Resources/Textures/Particles/Smoke.png")
    c = Canvas(32, 32)
    c.poly([(16, 2), (26, 16), (16, 30), (6, 16)], (255, 255, 255, 255))
    c.line([(16, 4), (16, 28)], (220, 220, 220, 255), 1)
    save(c, "Resources/Textures/Particles/Leaf.png")
    c = Canvas(32, 32)
    c.poly([(16, 2), (24, 20), (16, 30), (8, 20)], (255, 255, 255, 255))
    save(c, "Resources/Textures/Particles/Droplet.png")
    c = Canvas(48, 48)
    for a in range(4):
        c.limb((24, 24), F.polar((24, 24), a * 45, 22), 4, 1, (255, 255, 255, 255))
        c.limb((24, 24), F.polar((24, 24), a * 45 + 180, 22), 4, 1, (255, 255, 255, 255))
    c.glow(2)
    save(c, "Resources/Textures/Particles/Star.png")

    # full-screen overlays
    vig = Image.new("RGBA", (480, 270))
    px = vig.load()
    for y in range(270):
        for x in range(480):
            d = math.hypot((x - 240) / 240, (y - 135) / 135) / 1.414
            px[x, y] = (20, 40, 70, int(min(255, max(0, (d - 0.35) * 2.2) * 255)))
    save(vig, "Resources/Textures/Effects/FocusVignette.png")
    save(Image.new("RGBA", (8, 8), (0, 0, 0, 255)), "Resources/Textures/UI/Black.png")
    save(Image.new("RGBA", (8, 8), (200, 20, 30, 255)), "Resources/Textures/UI/Red.png")
    save(Image.new("RGBA", (8, 8), (255, 255, 255, 255)), "Resources/Textures/UI/White.png")
    c = Canvas(64, 64, ss=1)
    c.rect(0, 0, 64, 64, (0, 200, 60, 160), outline=(0, 255, 80, 255), width=2)
    save(c, "Resources/GreenRect.png")


# ---------------------------------------------------------------- UI
def key_cap(c, x, y, label, w=64):
    c.rect(x - w / 2 + 3, y - 28, x + w / 2 + 3, y + 34, (0, 0, 0, 70), radius=12)
    c.rect(x - w / 2, y - 32, x + w / 2, y + 30, CREAM, outline=WOOD, width=4, radius=12)
    c.text(x, y - 2, label, 30 if len(label) < 3 else 22, INK, display=False)


def mouse_icon(c, x, y, button):
    """A mouse with its left (-1) or right (1) button lit."""
    c.rect(x - 34, y - 50, x + 34, y + 50, CREAM, outline=WOOD, width=4, radius=32)
    c.line([(x, y - 50), (x, y - 8)], WOOD, 3)
    c.line([(x - 34, y - 8), (x + 34, y - 8)], WOOD, 3)
    c.rect(x if button > 0 else x - 30, y - 46, x + 30 if button > 0 else x, y - 10, SCARF, radius=10)


def how_to_play_pages():
    """Eight pages, one per cell, each with its picture, its lines and its
    counter: the real controls and rules of the game."""
    def ground(c):
        c.rect(40, 470, 560, 480, WOOD)

    def moving(c):
        ground(c)
        F.draw_heroine(c, F.heroine_rows()[1][2](0.3), 300, 350, 0.9)
        c.poly([(420, 360), (480, 360), (480, 340), (530, 375), (480, 410), (480, 390), (420, 390)], SCARF)
        for k, label in enumerate(("A", "D")):
            key_cap(c, 130 + 80 * k, 120, label)
        key_cap(c, 400, 120, "<", 56)
        key_cap(c, 470, 120, ">", 56)

    def jumping(c):
        ground(c)
        c.rect(360, 250, 540, 266, WOOD)
        F.draw_heroine(c, F.heroine_rows()[2][2](0.5), 240, 300, 0.9)
        c.line([(190, 460), (230, 380), (300, 300), (380, 240)], with_alpha(SCARF, 200), 5)
        key_cap(c, 130, 110, "Space", 110)
        key_cap(c, 250, 110, "W")
        key_cap(c, 330, 110, "^", 56)

    def dashing(c):
        ground(c)
        for k in range(4):
            c.line([(120 + 40 * k, 330 + 18 * k), (200 + 40 * k, 330 + 18 * k)], with_alpha(SPIRIT, 180 - 30 * k), 6)
        F.draw_heroine(c, F.heroine_rows()[4][2](0.5), 360, 350, 0.9)
        key_cap(c, 130, 110, "D")
        key_cap(c, 210, 110, "D")
        c.text(330, 110, "twice", 34, WOOD, display=False)

    def slashing(c):
        ground(c)
        F.draw_imp(c, 420, 380, 0.2, 0.9)
        F.draw_heroine(c, F.heroine_rows()[5][2](0.6), 170, 350, 0.9)
        c.line([(300, 440), (540, 260)], with_alpha(CREAM, 240), 10)
        c.line([(300, 440), (540, 260)], with_alpha(SPIRIT, 200), 4)
        mouse_icon(c, 110, 130, -1)
        c.text(250, 130, "drag", 34, WOOD, display=False)

    def blocking(c):
        ground(c)
        F.draw_imp(c, 330, 380, 0.2, 1.0, kind="shield")
        c.line([(120, 300), (260, 330)], with_alpha(CREAM, 240), 8)
        for k in range(8):
            a = k * 45
            c.limb(F.polar((265, 335), a, 14), F.polar((265, 335), a, 40), 5, 1, GOLD)
        c.line([(380, 200), (430, 360)], with_alpha(CREAM, 240), 8)
        c.line([(380, 200), (430, 360)], with_alpha(SCARF, 200), 3)
        c.text(200, 150, "blocked", 32, WOOD, display=False)
        c.text(470, 170, "cuts", 32, SCARF, display=False)

    def focus(c):
        c.rect(40, 60, 560, 480, with_alpha((20, 40, 70, 255), 200), radius=24)
        F.draw_imp(c, 430, 370, 0.2, 0.8)
        F.draw_heroine(c, F.heroine_rows()[0][2](0.0), 170, 340, 0.8)
        for k, (a, b) in enumerate((((330, 420), (520, 300)), ((340, 300), (520, 420)), ((430, 250), (430, 460)))):
            c.line([a, b], with_alpha(SPIRIT, 230), 6)
        mouse_icon(c, 110, 140, 1)

    def souls(c):
        ground(c)
        F.draw_heroine(c, F.heroine_rows()[0][2](0.0), 150, 350, 0.9)
        for k, (x, y) in enumerate(((300, 330), (380, 280), (460, 340))):
            layer = Canvas(c.w, c.h)
            layer.circle(x, y, 26, SPIRIT)
            layer.glow(8, 1.4)
            c.paste(layer, 0, 0)
        for k in range(3):
            c.rect(90 + 110 * k, 90, 180 + 110 * k, 130, SPIRIT if k < 2 else CREAM, outline=WOOD, width=3,
                   radius=12)

    def pausing(c):
        c.rect(90, 170, 510, 420, with_alpha(INK, 150), radius=20)
        for k in range(5):
            c.rect(110 + 80 * k, 190, 170 + 80 * k, 226, CREAM, outline=WOOD, width=3, radius=10)
        c.rect(180, 260, 420, 400, PAPER, outline=WOOD, width=4, radius=16)
        key_cap(c, 150, 100, "Esc", 80)
        key_cap(c, 250, 100, "P")

    pages = [("Moving", moving, ["A / D or the arrow keys: run", "the camera follows you",
                                 "walk on to reach each level's end"]),
             ("Jumping", jumping, ["Space, W or Up: jump", "land on ledges and platforms",
                                   "mind the pits: a fall costs a life"]),
             ("Dashing", dashing, ["Tap A or D twice: dash", "a dash costs energy",
                                   "nothing hurts you mid-dash"]),
             ("Slashing", slashing, ["Press the left button, drag, release:",
                                     "your stroke cuts what it crosses", "long strokes fell trees and lanterns"]),
             ("Blocking sides", blocking, ["Guards block strokes from the side", "they face, and some block a direction",
                                           "cut from behind or from above"]),
             ("Focus mode", focus, ["Right button: focus stops foes' time", "draw a stroke for every 3 energy",
                                    "they all strike when focus ends"]),
             ("Soul orbs and energy", souls, ["Defeated foes drop soul orbs", "touch them to gain energy",
                                              "energy pays for dashes and focus"]),
             ("Pausing", pausing, ["Escape or P: pause", "resume, restart, read this again,",
                                   "change the options or quit to the menu"])]
    # Cells at three quarters of the page's size on screen (the sprite scales them).
    W, H = 825, 525
    sh = Sheet(4, 2, W, H)
    for i, (title, picture, lines) in enumerate(pages):
        c = sh.cell()
        c.rect(3, 3, W - 3, H - 3, PAPER, outline=WOOD, width=6, radius=22)
        c.text(W / 2, 56, title, 48, INK)
        c.line([(W / 2 - 150, 88), (W / 2 + 150, 88)], SCARF, 3)
        c.text(W - 40, H - 30, "%d / %d" % (i + 1, len(pages)), 24, WOOD, display=False, anchor="rm")
        art = Canvas(600, 520)
        picture(art)
        small = art.img.resize((art.img.width * 55 // 100, art.img.height * 55 // 100), Image.LANCZOS)
        c.img.alpha_composite(small, (c.S(24), c.S(140)))
        for k, line in enumerate(lines):
            c.text(372, 190 + k * 60, line, 23, INK, display=False, anchor="lm")
        sh.put(i, c)
    save(sh, "Resources/Textures/UI/HowToPlayPages.png")


def button(fname, label, w=360, h=96, icon=None):
    sh = Sheet(1, 3, w, h)
    for i, (fill, edge, txt, dy) in enumerate([(PAPER, WOOD, INK, 0), (CREAM, SCARF, SCARF, -2),
                                              (mix(PAPER, WOOD, 0.3), WOOD, CREAM, 3)]):
        c = sh.cell()
        c.rect(8, 10 + dy, w - 8, h - 6 + dy, (0, 0, 0, 70), radius=h // 3)
        c.rect(6, 4 + dy, w - 6, h - 12 + dy, fill, outline=edge, width=5, radius=h // 3)
        if i == 1:
            c.poly([(16, h / 2 - 4 + dy), (30, h / 2 - 14 + dy), (30, h / 2 + 6 + dy)], SCARF)
            c.poly([(w - 16, h / 2 - 4 + dy), (w - 30, h / 2 - 14 + dy), (w - 30, h / 2 + 6 + dy)], SCARF)
        if icon:
            icon(c, w / 2, h / 2 - 4 + dy, txt)
        if label:
            c.text(w / 2, h / 2 - 6 + dy, label, h * 0.46, txt)
        sh.put(i, c)
    save(sh, "Resources/Textures/UI/%s.png" % fname)


def ui():
    for fname, label in (("ButtonPlay", "Play"), ("ButtonHowToPlay", "How to Play"),
                         ("ButtonCredits", "Credits"), ("ButtonOptions", "Options"),
                         ("ButtonQuit", "Quit"), ("ButtonResume", "Resume"),
                         ("ButtonRestart", "Restart"), ("ButtonMainMenu", "Main Menu"),
                         ("ButtonYes", "Yes"), ("ButtonNo", "No"), ("ButtonContinue", "Continue")):
        button(fname, label)
    def arrow(d):
        return lambda c, x, y, col: c.poly([(x - 14 * d, y - 20), (x + 16 * d, y), (x - 14 * d, y + 20)], col)
    button("ButtonArrowLeft", None, 96, 96, arrow(-1))
    # The menus draw the right arrow mirrored, so its picture points left too.
    button("ButtonArrowRight", None, 96, 96, arrow(-1))
    button("ButtonClose", None, 96, 96, lambda c, x, y, col: (
        c.limb((x - 16, y - 16), (x + 16, y + 16), 8, 8, col),
        c.limb((x - 16, y + 16), (x + 16, y - 16), 8, 8, col)))
    def tick(c, x, y, col):
        c.line([(x - 18, y), (x - 4, y + 14), (x + 20, y - 16)], (60, 150, 70, 255), 9)
    def cross(c, x, y, col):
        c.limb((x - 16, y - 16), (x + 16, y + 16), 9, 9, SCARF)
        c.limb((x - 16, y + 16), (x + 16, y - 16), 9, 9, SCARF)
    button("ToggleTick", None, 96, 96, tick)
    button("ToggleCross", None, 96, 96, cross)

    def panel(fname, w, h, title=None, body=None, body_y=180, step=52, body_x=None):
        c = Canvas(w, h)
        c.rect(10, 14, w - 4, h - 2, (0, 0, 0, 90), radius=28)
        c.rect(4, 4, w - 10, h - 12, PAPER, outline=WOOD, width=8, radius=28)
        c.rect(24, 24, w - 30, h - 32, None, outline=with_alpha(WOOD, 120), width=2, radius=20)
        for k, (x, y) in enumerate([(40, 40), (w - 46, 40), (40, h - 48), (w - 46, h - 48)]):
            c.circle(x, y, 8, SCARF)
        if title:
            c.text(w / 2, 80, title, 64, INK)
            c.line([(w / 2 - 180, 122), (w / 2 + 180, 122)], SCARF, 4)
        if body:
            for k, line in enumerate(body):
                c.text(w / 2 if body_x is None else body_x, body_y + k * step, line, 34, INK, display=False)
        save(c, "Resources/Textures/UI/%s.png" % fname)
    panel("Panel", 960, 640)
    panel("PausePanel", 640, 760, "Paused")
    # rows in the order of the switches, which stand at their right
    panel("OptionsPanel", 960, 700, "Options", ["Full screen", "Sound effects", "Music", "Camera shake"],
          body_y=220, step=100, body_x=400)
    panel("CreditsPanel", 1100, 760, "Credits",
          ["A Kiribane production", "", "Design, code, art and sound", "made with procedural tools",
           "", "Fonts: Liberation Sans, Lobster", "(see the fonts licence files)", "",
           "Thank you for playing!"])
    panel("QuitPanel", 800, 400, "Leave the game?")
    # each pause confirmation says what it confirms
    panel("RestartPanel", 800, 400, "Restart the level?")
    panel("ReturnMenuPanel", 800, 400, "Back to the main menu?")
    how_to_play_pages()


    # main menu backdrop, a tree, the heroine cut-out, the title and the flower
    W, H = 1920, 1080
    c = Canvas(W, H, ss=1)
    from PIL import ImageDraw
    c.img = vgradient(W, H, [(0, (40, 28, 70, 255)), (0.6, (170, 90, 120, 255)), (1, (250, 190, 140, 255))])
    c.d = ImageDraw.Draw(c.img)
    c.circle(1500, 700, 260, (255, 220, 180, 255))
    hl = hill_layer(W, 400, 260, 90, (70, 44, 90, 255), 31)
    c.img.alpha_composite(hl.final(), (0, 680))
    save(c, "Resources/Textures/Menu/MenuBackground.png")
    c = Canvas(900, 1080)
    c.limb((450, 1080), (470, 400), 90, 50, INK)
    for k, (a, ln) in enumerate([(150, 300), (210, 260), (130, 200), (230, 220)]):
        c.limb((466, 560 - k * 60), F.polar((466, 560 - k * 60), a, ln), 30, 8, INK)
    R = rng(32)
    for k in range(60):  # blossom canopy
        x, y = R.uniform(80, 820), R.uniform(60, 460)
        c.circle(x, y, R.uniform(30, 70), mix((240, 170, 190, 255), (200, 110, 150, 255), R.random()))
    save(c, "Resources/Textures/Menu/MenuTree.png")
    c = Canvas(640, 900)
    F.draw_heroine(c, F.pose(ua_f=150, la_f=20, hair=-100, scarf=-110, lean=-4), 300, 520, 3.4)
    F.draw_partner(c, 470, 200, 200, 1.8)
    save(c, "Resources/Textures/Menu/MenuYorine.png")
    c = Canvas(1100, 300)
    c.text(550, 150, "Kiribane", 200, INK, stroke=12, stroke_fill=CREAM)
    c.line([(200, 262), (900, 262)], SCARF, 8)
    save(c, "Resources/Textures/Menu/Title.png")
    c = Canvas(512, 512)
    for k in range(5):
        a = k * 72
        tip = F.polar((256, 256), a + 180, 220)
        c.ellipse(*tip, 1, 1, None)
        c.poly([(256, 256), F.polar((256, 256), a + 165, 140), tip, F.polar((256, 256), a + 195, 140)],
               (236, 150, 180, 255))
        c.line([(256, 256), F.polar((256, 256), a + 180, 150)], (200, 100, 140, 255), 4)
    c.circle(256, 256, 40, GOLD)
    save(c, "Resources/Textures/Menu/Flower.png")
    c = Canvas(800, 100)
    c.text(400, 50, "Press any key", 64, CREAM, stroke=4, stroke_fill=INK)
    save(c, "Resources/Textures/Menu/PressStart.png")
    # cursors
    sh = Sheet(4, 1, 64, 64)
    def cursor(c, i, n):
        F.draw_partner(c, 32, 32, 135 + i * 4, 0.35, glow_a=0.8 + 0.3 * i)
    sh.fill_row(0, 4, cursor)
    save(sh, "Resources/Textures/UI/Cursor.png")
    c = Canvas(UI.POINTER_SIZE, UI.POINTER_SIZE)
    tx, ty = UI.POINTER_TIP
    c.poly([(8, ty - 24), (tx, ty), (8, ty + 24), (20, ty)], SCARF)
    save(c, "Resources/Textures/UI/PauseCursor.png")

    # level transition doors and the cover behind them
    for side in ("Left", "Right"):
        c = Canvas(960, 1080)
        c.rect(0, 0, 960, 1080, (120, 40, 44, 255))
        for k in range(6):
            for j in range(4):
                x, y = 30 + j * 230, 30 + k * 175
                c.rect(x, y, x + 200, y + 150, PAPER, outline=WOOD, width=10)
        edge = 940 if side == "Left" else 0
        c.rect(edge, 0, edge + 20, 1080, WOOD)
        hx = 880 if side == "Left" else 80
        c.circle(hx, 540, 30, GOLD)
        c.circle(hx, 540, 14, WOOD)
        save(c, "Resources/Textures/UI/Door%s.png" % side)
    c = Canvas(1920, 1080, ss=1)
    # The stars are laid over the sky, so the cover stays opaque and nothing
    # behind it shows through.
    for k in range(30):
        c.circle(R.uniform(0, 1920), R.uniform(0, 1080), R.uniform(2, 5), (240, 170, 190, 160))
    sky = vgradient(1920, 1080, [(0, (24, 18, 40, 255)), (1, (60, 36, 70, 255))])
    save(Image.alpha_composite(sky, c.img), "Resources/Textures/UI/LoadBack.png")

    # score board: a scroll that unrolls over 8 frames
    bw, bh = UI.BOARD_PAINT_W, UI.BOARD_PAINT_H
    sh = Sheet(2, 4, UI.BOARD_W, UI.BOARD_H)
    for i in range(8):
        c = Canvas(bw, bh)
        t = (i + 1) / 8
        h = 60 + (bh - 120) * t
        top = bh / 2 - h / 2
        c.rect(60, top, bw - 60, top + h, PAPER, outline=WOOD, width=6)
        for y in (top, top + h):
            c.rect(20, y - 26, bw - 20, y + 26, WOOD, radius=26)
            c.circle(20, y, 30, SCARF)
            c.circle(bw - 20, y, 30, SCARF)
        sh.put(i, c.final().resize((UI.BOARD_W, UI.BOARD_H), Image.LANCZOS))
    save(sh, "Resources/Textures/UI/ScoreBoard.png")
    # The counted labels: a plate with its caption on top and a dark window
    # below, where the board writes the number in white.
    for fname, label in (("KilledLabel", "Foes"), ("TimeLabel", "Time"), ("OrbLabel", "Souls")):
        c = Canvas(300, 320)
        c.rect(10, 14, 296, 316, (0, 0, 0, 80), radius=26)
        c.rect(4, 4, 290, 306, PAPER, outline=WOOD, width=8, radius=26)
        c.text(147, 62, label, 60, INK, stroke=2, stroke_fill=CREAM)
        c.rect(30, 118, 264, 282, with_alpha(INK, 235), outline=SCARF, width=5, radius=18)
        save(c, "Resources/Textures/UI/%s.png" % fname)
    for fname, label in (("ScoreHeader", "Stage Clear"), ("ContinueLabel", "Press any key"),
                         ("GameOverLabel", "Fallen...")):
        c = Canvas(600, 120)
        c.text(300, 60, label, 72, INK if fname != "GameOverLabel" else SCARF, stroke=3, stroke_fill=CREAM)
        save(c, "Resources/Textures/UI/%s.png" % fname)
    # the ambush banner: the word swells in, then settles
    sh = Sheet(1, 6, 800, 160)
    for i in range(6):
        c = sh.cell()
        grow = min(1.0, 0.4 + i * 0.2)
        c.rect(400 - 380 * grow, 30, 400 + 380 * grow, 130, with_alpha(INK, 200), outline=SCARF, width=4,
               radius=20)
        c.text(400, 80, "Ambush!", int(40 + 50 * grow), SCARF, stroke=3, stroke_fill=CREAM)
        sh.put(i, c)
    save(sh, "Resources/Textures/UI/AmbushBanner.png")
    sh = Sheet(10, 1, 64, 96)
    for d in range(10):
        c = sh.cell()
        c.text(32, 48, str(d), 80, INK, stroke=3, stroke_fill=CREAM)
        sh.put(d, c)
    save(sh, "Resources/Textures/UI/Digits.png")
    # game over splash and ending screen
    c = Canvas(1920, 1080, ss=1)
    c.img = vgradient(1920, 1080, [(0, (20, 6, 12, 230)), (0.5, (80, 10, 20, 230)), (1, (20, 6, 12, 230))])
    c.d = ImageDraw.Draw(c.img)
    c.text(960, 400, "Fallen...", 180, SCARF, stroke=6, stroke_fill=INK)
    save(c, "Resources/Textures/UI/GameOverSplash.png")
    # HUD: frame with a portrait, health and focus bars, soul pips; boss bar
    c = Canvas(UI.FRAME_W, UI.FRAME_H)
    for x0, y0, x1, y1 in (UI.HEALTH_SLOT, UI.FOCUS_SLOT):
        o = UI.OUTLINE
        c.rect(x0 - o, y0 - o, x1 + o, y1 + o, with_alpha(INK, 200), outline=CREAM, width=o, radius=10)
    c.circle(72, 80, 66, PAPER)
    c.paste(hud_portrait(c.w, c.h, 72, 80, 60), 0, 0)
    c.circle(72, 80, 66, None, outline=WOOD, width=6)
    save(c, "Resources/Textures/UI/HudFrame.png")
    # the plate right of the focus slot, in front of the focus bar as it slides out
    c = Canvas(264, 44)
    c.rect(0, 0, 264, 44, INK, outline=CREAM, width=3, radius=12)
    for k in range(3):
        c.circle(60 + 72 * k, 22, 7, with_alpha(SPIRIT, 200))
    save(c, "Resources/Textures/UI/HudFocusCover.png")
    # the focus bar is the energy marker: idle, then a flash that brightens
    # and fades again
    sh = Sheet(1, 4, 400, 32)
    for i, glow in enumerate((0.0, 0.45, 0.9, 0.45)):
        c = sh.cell()
        c.rect(0, 0, 400, 32, mix(SPIRIT, CREAM, glow), radius=8)
        c.rect(4, 4, 396, 12, with_alpha(CREAM, 120 + int(120 * glow)), radius=4)
        sh.put(i, c)
    save(sh, "Resources/Textures/UI/HudFocusBar.png")
    for fname, col in (("HudHealthBar", SCARF), ("BossHealthBar", (150, 60, 200, 255)),
                       ("BossBodyBar", (200, 50, 70, 255))):
        c = Canvas(400, 32)
        c.rect(0, 0, 400, 32, col, radius=8)
        c.rect(4, 4, 396, 12, with_alpha(CREAM, 120), radius=4)
        save(c, "Resources/Textures/UI/%s.png" % fname)
    # the boss bars' frames, drawn at their size: the name on the left, the
    # bar's slot (320 wide) on the right, so a full bar leaves the name seen;
    # narrow enough to stay clear of the heroine's HUD on a 1920 wide screen
    for fname, label in (("BossHudFrameTentacles", "Tentacles"), ("BossHudFrame", "Akkoro")):
        c = Canvas(520, 56)
        c.rect(2, 2, 518, 54, with_alpha(INK, 210), outline=CREAM, width=3, radius=12)
        c.text(90, 28, label, 26, CREAM, anchor="mm")
        save(c, "Resources/Textures/UI/%s.png" % fname)
    sh = Sheet(2, 1, 48, 48)
    for i in range(2):
        c = sh.cell()
        c.circle(24, 24, 18, with_alpha(SPIRIT, 255 if i else 70), outline=CREAM, width=3)
        sh.put(i, c)
    save(sh, "Resources/Textures/UI/SoulPip.png")

    # two neutral splash logos
    c = Canvas(1920, 1080, ss=1)
    c.rect(0, 0, 1920, 1080, (10, 10, 14, 255))
    c.circle(960, 460, 160, None, outline=CREAM, width=10)
    c.poly([(960, 330), (1070, 540), (850, 540)], SCARF)
    c.text(960, 760, "TALVERN", 110, CREAM, display=False)
    c.text(960, 850, "institute of interactive arts", 40, (160, 160, 170, 255), display=False)
    save(c, "Resources/Textures/Splash/TalvernSplash.png")
    c = Canvas(1920, 1080, ss=1)
    c.rect(0, 0, 1920, 1080, (10, 10, 14, 255))
    for k in range(5):
        a = k * 72
        c.limb((960, 440), F.polar((960, 440), a + 180, 150), 30, 6, (236, 150, 180, 255))
    c.circle(960, 440, 40, GOLD)
    c.text(960, 720, "Team Kiribane", 110, CREAM)
    c.text(960, 820, "presents", 44, (160, 160, 170, 255), display=False)
    save(c, "Resources/Textures/Splash/TeamSplash.png")


def hud_portrait(w, h, cx, cy, r):
    """The heroine's head and shoulders, kept inside the HUD's round frame."""
    from PIL import Image as _I, ImageDraw as _D
    fig = Canvas(w, h)
    F.draw_heroine(fig, F.pose(head=5, scarf=-70, hair=-50), cx + 4, cy + 96, 1.5)
    mask = _I.new("L", fig.img.size, 0)
    _D.Draw(mask).ellipse([fig.S(cx - r), fig.S(cy - r), fig.S(cx + r), fig.S(cy + r)], fill=255)
    clipped = _I.new("RGBA", fig.img.size, (0, 0, 0, 0))
    clipped.paste(fig.img, (0, 0), mask)
    fig.img = clipped
    return fig


def forest_props():
    """The breakable forest tree (sway, then a fall to the right that ends as a
    log on the ground) and the rowing raft of the moving platform."""
    from PIL import Image as _I
    cw, ch, px, py = 600, 320, 300, 316  # cell and the foot of the trunk in it
    up = Canvas(cw, ch)
    R = rng(61)
    bark, bark_dark = (104, 72, 54, 255), (70, 48, 40, 255)
    up.limb((px, py), (px + 6, py - 200), 46, 30, bark)
    up.limb((px + 4, py - 150), (px - 60, py - 232), 18, 8, bark)
    up.limb((px + 6, py - 170), (px + 70, py - 246), 16, 8, bark)
    up.limb((px - 14, py), (px - 8, py - 150), 10, 4, bark_dark)
    for k in range(26):  # canopy: dark under-leaves first, then the lit ones
        a = R.uniform(0, 6.28)
        r = R.uniform(0, 70)
        col = mix((40, 86, 64, 255), (52, 40, 80, 255), R.random() * 0.5)
        up.circle(px + 4 + math.cos(a) * r * 1.3, py - 236 + math.sin(a) * r * 0.7, R.uniform(26, 40), col)
    for k in range(22):
        a = R.uniform(0, 6.28)
        r = R.uniform(0, 60)
        col = mix((86, 150, 70, 255), (120, 176, 90, 255), R.random())
        up.circle(px + 10 + math.cos(a) * r * 1.2, py - 252 + math.sin(a) * r * 0.6, R.uniform(16, 28), col)
    for k in range(10):  # a few blossoms, as on the menu tree
        up.circle(px + R.uniform(-80, 90), py - R.uniform(210, 290), 5, (240, 170, 190, 255))
    up.rect(px - 40, py - 4, px + 40, py + 2, (60, 44, 40, 160), radius=3)
    tree = up.final()
    sh = Sheet(4, 3, cw, ch)
    for i in range(4):  # idle: a slow sway
        sh.put(i, tree.rotate((-1.2, 0.0, 1.2, 0.0)[i], center=(px, py), resample=_I.BICUBIC))
    for i, ang in enumerate((0, 6, 16, 30, 48, 68, 84, 90)):  # dead: the fall
        sh.put(4 + i, tree.rotate(-ang, center=(px, py), resample=_I.BICUBIC))
    save(sh, "Resources/Textures/Stage/TreeSheet.png")

    # raft: a plank deck with an oar on each end; idle holds the oars up,
    # row sweeps them through four strokes
    sh = PackedSheet(packing.sheet("Stage/MovingPlatformSheet.png"))
    def raft(c, stroke):
        for x, d in ((28, -1), (292, 1)):
            a = 200 + 50 * math.sin(stroke) if stroke is not None else 235
            tip = F.polar((x, 44), a if d < 0 else 180 - a, 60)
            c.limb((x, 44), tip, 6, 6, WOOD)
            c.ellipse(tip[0], tip[1], 9, 5, WOOD)
        c.rect(0, 28, 320, 62, (120, 84, 56, 255), radius=8)
        c.rect(0, 26, 320, 38, (156, 116, 80, 255), radius=6)
        for k in range(7):
            c.line([(20 + k * 46, 30), (20 + k * 46, 60)], (90, 62, 44, 255), 3)
        c.rect(0, 58, 320, 70, (70, 130, 170, 150), radius=6)
    sh.fill_row(0, 1, lambda c, i, n: raft(c, None))
    sh.fill_row(1, 4, lambda c, i, n: raft(c, i * math.pi / 2))
    save(sh, "Resources/Textures/Stage/MovingPlatformSheet.png")


def scroll_sheet(fname, w, h, frames=8):
    """A hanging scroll that unrolls over `frames` cells (row 0 and 1) and rolls
    up again over the next `frames` (rows 2 and 3): one cell per frame, the
    closing cells in reverse so both animations run forward."""
    cols = frames // 2
    sh = Sheet(cols, 4, w, h)
    rod = 24
    for i in range(frames):
        c = sh.cell()
        t = (i + 1) / frames
        span = (h - 2 * rod - 8) * t
        top = h / 2 - span / 2
        if span > 4:
            c.rect(40, top, w - 40, top + span, PAPER, outline=WOOD, width=6)
            c.rect(60, top + 12, w - 60, top + span - 12, None, outline=with_alpha(WOOD, 90), width=2)
        for y in (top, top + span):
            c.rect(14, y - rod / 2, w - 14, y + rod / 2, WOOD, radius=rod // 2)
            c.circle(16, y, rod * 0.6, SCARF)
            c.circle(w - 16, y, rod * 0.6, SCARF)
        img = c.final()
        sh.put(i, img)
        sh.put(2 * frames - 1 - i, img)
    save(sh, "Resources/Textures/UI/%s.png" % fname)


def menu_dressing():
    """Pieces of the menus beyond the buttons: the captions of the main menu's
    buttons, the panel and confirmation backdrops, the pause strip and the
    option switches of the pause overlay."""
    for fname, words in (("PlayText", "Begin the journey"), ("HowToPlayText", "Learn the moves"),
                         ("ExitText", "Leave the game"), ("CreditsText", "Who made Kiribane"),
                         ("OptionsText", "Sound, screen and shake")):
        c = Canvas(900, 110)
        c.text(450, 55, words, 64, CREAM, stroke=5, stroke_fill=INK)
        save(c, "Resources/Textures/Menu/%s.png" % fname)
    scroll_sheet("PanelScroll", 1100, 760)
    scroll_sheet("ConfirmScroll", 840, 440)
    sw, sh_ = UI.PAUSE_STRIP_W, UI.PAUSE_STRIP_H
    c = Canvas(sw, sh_)
    c.rect(10, 14, sw - 4, sh_ - 2, (0, 0, 0, 90), radius=40)
    c.rect(4, 4, sw - 10, sh_ - 12, PAPER, outline=WOOD, width=8, radius=40)
    c.rect(22, 22, sw - 28, sh_ - 30, None, outline=with_alpha(WOOD, 120), width=2, radius=30)
    for x in (40, sw - 46):
        c.circle(x, (sh_ - 8) / 2, 9, SCARF)
    save(c, "Resources/Textures/UI/PauseStrip.png")
    sh = Sheet(2, 1, 96, 96)
    for i, mark in enumerate(("cross", "tick")):
        c = sh.cell()
        c.rect(6, 4, 90, 84, CREAM, outline=WOOD, width=5, radius=28)
        if mark == "tick":
            c.line([(30, 44), (44, 58), (68, 30)], (60, 150, 70, 255), 9)
        else:
            c.limb((32, 28), (64, 60), 9, 9, SCARF)
            c.limb((32, 60), (64, 28), 9, 9, SCARF)
        sh.put(i, c)
    save(sh, "Resources/Textures/UI/ToggleState.png")
    button("ButtonSound", "Sound")
    button("ButtonFullScreen", "Full Screen")


def ending_scene(dusk):
    """The shore of the victory screen: at sunset, or a little later at dusk
    with the sun gone under the same horizon; framed alike, so one fades
    into the other."""
    from PIL import ImageDraw
    W, H = 1920, 1080
    c = Canvas(W, H, ss=1)
    if dusk:
        sky = [(0, (26, 24, 64, 255)), (0.5, (120, 70, 120, 255)), (0.66, (236, 130, 110, 255)), (1, (250, 190, 140, 255))]
    else:
        sky = [(0, (60, 110, 190, 255)), (0.55, (236, 170, 150, 255)), (0.68, (250, 210, 160, 255)),
               (1, (250, 230, 200, 255))]
    c.img = vgradient(W, H, sky)
    c.d = ImageDraw.Draw(c.img)
    R = rng(71)
    if dusk:
        glow = Canvas(W, H, bg=(255, 200, 140, 0), ss=1)
        glow.ellipse(1380, 730, 420, 120, (255, 200, 140, 150))
        glow.blur(40)
        c.img.alpha_composite(glow.img)
        stars = Canvas(W, H, ss=1)
        for _ in range(70):
            stars.circle(R.uniform(0, W), R.uniform(0, 420), R.uniform(1, 2.2), (255, 250, 235, 200))
        c.img.alpha_composite(stars.img)
    else:
        c.circle(1380, 700, 150, (255, 236, 190, 255))
    R = rng(72)
    clouds = Canvas(W, H, bg=(200, 160, 170, 0) if dusk else (255, 240, 230, 0), ss=1)  # on their own layer: the sky stays opaque under them
    for _ in range(6):
        cx, cy = R.uniform(0, W), R.uniform(80, 420)
        for k in range(5):
            clouds.ellipse(cx + R.uniform(-110, 110), cy + R.uniform(-16, 16), R.uniform(60, 120), R.uniform(16, 30),
                           (180, 120, 150, 110) if dusk else (255, 240, 230, 120))
    c.img.alpha_composite(clouds.img)
    sea = hill_layer(W, 400, 30, 6, (30, 50, 96, 255) if dusk else (40, 90, 140, 255), 41, freq=6)
    c.img.alpha_composite(sea.final(), (0, 720))
    R = rng(73)
    path = Canvas(W, H, ss=1)  # the light's path on the water, laid over it: the picture stays opaque
    for k in range(40):
        x = 1380 + R.uniform(-200, 200) * (1 + k / 40)
        y = 760 + k * 5
        path.rect(x, y, x + R.uniform(20, 60), y + 2, (255, 190, 150, 150) if dusk else (255, 236, 190, 200))
    c.img.alpha_composite(path.img)
    sand = hill_layer(W, 300, 60, 30, (150, 120, 110, 255) if dusk else (226, 206, 150, 255), 42, freq=2)
    c.img.alpha_composite(sand.final(), (0, 880))
    return c


def ending_heroes():
    big = Canvas(1920, 1080)
    F.draw_heroine(big, F.pose(ua_f=160, la_f=10, hair=-110, scarf=-120), 640, 770, 2.4)
    F.draw_partner(big, 830, 400, 180, 1.5)
    return big


def ending_caption():
    c = Canvas(1920, 1080)
    c.text(1340, 300, "The sea is calm again", 96, INK, stroke=5, stroke_fill=CREAM)
    c.line([(1000, 380), (1680, 380)], SCARF, 6)
    return c


def ending():
    """The four pictures of the victory screen, revealed one over the other:
    the calm sea at sunset, the heroine and her partner on the shore, the
    caption, and the closing card the screen fades out on. The card is the
    same shore at dusk with the same two figures and caption where they
    were, the thanks below the caption: each cross-fade changes only the
    light and adds the words."""
    save(ending_scene(False), "Resources/Textures/UI/EndingScreen.png")
    save(ending_heroes(), "Resources/Textures/UI/EndingHeroes.png")
    save(ending_caption(), "Resources/Textures/UI/EndingCaption.png")
    card = ending_scene(True).final()
    card.alpha_composite(ending_heroes().final())
    card.alpha_composite(ending_caption().final())
    words = Canvas(1920, 1080)
    words.text(1340, 500, "Thank you for playing", 88, CREAM, stroke=5, stroke_fill=INK)
    words.text(1340, 590, "Yorine and Rureridi will return", 46, (236, 220, 236, 255), display=False,
               stroke=3, stroke_fill=INK)
    card.alpha_composite(words.final())
    save(card, "Resources/Textures/UI/EndingThanks.png")


def generate(out_dir):
    global OUT
    OUT = out_dir
    del written[:]
    for step in (forest, seaside, lambda: tile_atlas("Forest", (86, 150, 70, 255), (92, 64, 50, 255),
                                                     (60, 42, 40, 255), (120, 84, 56, 255), 51),
                 lambda: tile_atlas("Seaside", (226, 206, 150, 255), (176, 142, 104, 255),
                                    (118, 90, 70, 255), (110, 90, 80, 255), 52),
                 heroine, partner, faces, enemies, boss, stage_objects, forest_props, effects, ui,
                 menu_dressing, ending):
        step()
    return list(written)
