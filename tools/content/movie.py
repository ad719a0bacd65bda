"""The intro movie: ten seconds built from the game's own textures, encoded to
Ogg Theora, with its separate Ogg Vorbis sound track."""
import math
import os
import subprocess

from PIL import Image, ImageDraw, ImageEnhance

import audio
import packing
from draw import font, CREAM, INK, SCARF

W, H, FPS, SECONDS = 1920, 1080, 24, 10.0


def load(game, rel):
    return Image.open(os.path.join(game, "Resources", "Textures", rel)).convert("RGBA")


def cell(sheet, cols, rows, index):
    cw, ch = sheet.width // cols, sheet.height // rows
    x, y = (index % cols) * cw, (index // cols) * ch
    return sheet.crop((x, y, x + cw, y + ch))


def packed_cell(sheet, rel, grid_cell):
    """A frame of a packed sheet, named by its cell in the painted rows."""
    L = packing.sheet(rel)
    x, y = L.origin(L.cell(grid_cell))
    return sheet.crop((x, y, x + L.cw, y + L.ch))


def tile_x(dst, layer, y, offset):
    """Pastes layer repeated horizontally, shifted left by offset pixels."""
    w = layer.width
    x = -int(offset) % w - w
    while x < W:
        dst.alpha_composite(layer, (x, y)) if x >= 0 else dst.alpha_composite(layer.crop((-x, 0, w, layer.height)), (0, y))
        x += w


def fade(img, amount, colour=(0, 0, 0)):
    if amount <= 0:
        return img
    over = Image.new("RGBA", img.size, colour + (int(255 * min(1.0, amount)),))
    return Image.alpha_composite(img, over)


def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def generate(game, enc_video, enc_audio):
    sky_f = load(game, "Forest/ForestSky.png")
    far_f = load(game, "Forest/ForestHillsFar.png")
    near_f = load(game, "Forest/ForestHillsNear.png")
    trees_f = load(game, "Forest/ForestTrees.png")
    front_f = load(game, "Forest/ForestFrontFoliage.png")
    sky_s = load(game, "Seaside/SeasideSky.png")
    sea_s = load(game, "Seaside/SeasideSea.png")
    isl_s = load(game, "Seaside/SeasideIslands.png")
    waves = load(game, "Seaside/SeaWaves.png")
    hero = load(game, "Player/YorineSpriteSheet.png")
    partner = load(game, "Player/RureridiSpriteSheet.png")
    tentacle = load(game, "Boss/TentacleAIdleE2.png")
    body = load(game, "Boss/AkkorokamuiBodySpriteSheet.png")
    title = load(game, "Menu/Title.png")
    f_caption = font(56)

    def caption(img, text, alpha):
        if alpha <= 0:
            return
        layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
        d = ImageDraw.Draw(layer)
        d.text((W // 2, H - 130), text, font=f_caption, anchor="mm", fill=CREAM[:3] + (int(255 * alpha),),
               stroke_width=3, stroke_fill=INK[:3] + (int(255 * alpha),))
        img.alpha_composite(layer)

    frames = int(SECONDS * FPS)
    out = os.path.join(game, "Resources", "Video", "InGameMovie.ogv")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    proc = subprocess.Popen([enc_video, str(W), str(H), str(FPS), "40", out], stdin=subprocess.PIPE)
    for f in range(frames):
        t = f / FPS
        if t < 4.8:
            # the forest at dusk; the heroine runs through it from 2.4 s
            img = sky_f.copy()
            tile_x(img, far_f, 420, t * 20)
            tile_x(img, near_f, 520, t * 45)
            tile_x(img, trees_f, 200, t * 110)
            if t >= 2.4:
                u = (t - 2.4) / 2.4
                fr = packed_cell(hero, "Player/YorineSpriteSheet.png", 8 + int(t * 14) % 8).resize((576, 576), Image.LANCZOS)
                sil = ImageEnhance.Brightness(fr).enhance(0.6)
                img.alpha_composite(sil, (int(-300 + u * 1500), 560))
                pf = packed_cell(partner, "Player/RureridiSpriteSheet.png", int(t * 10) % 8).resize((384, 384), Image.LANCZOS)
                img.alpha_composite(pf, (int(-160 + u * 1500), 430 + int(20 * math.sin(t * 4))))
            tile_x(img, front_f, H - 420, t * 260)
            caption(img, "Where the river meets the forest..." if t < 2.4 else "she walks with a living blade.",
                    smooth(((t % 2.4) - 0.2) / 0.5) * smooth((2.3 - (t % 2.4)) / 0.4))
            img = fade(img, 1 - smooth(t / 1.0))
            img = fade(img, smooth((t - 4.4) / 0.4))
        elif t < 7.4:
            # the sea darkens as the tentacles of the deep rise
            u = (t - 4.8) / 2.6
            img = sky_s.copy()
            tile_x(img, isl_s, 180, t * 15)
            img.alpha_composite(sea_s.crop((0, 0, W, sea_s.height)), (0, 560))
            img = fade(img, 0.15 + 0.45 * u, (30, 10, 40))
            rise = smooth(u * 1.3)
            b = cell(body, 4, 4, int(t * 6) % 4)
            img.alpha_composite(b, (W // 2 - 256, int(900 - 380 * rise)))
            for k, x in enumerate((360, 1380, 1620)):
                tc = packed_cell(tentacle, "Boss/TentacleAIdleE2.png", 6 + (int(t * 8) + k) % 6)
                tc = tc.resize((int(tc.width * 1.2), int(tc.height * 1.2)), Image.LANCZOS)
                img.alpha_composite(tc, (x, int(1100 - 700 * smooth(u * 1.6 - k * 0.2))))
            tile_x(img, waves.crop((0, (f // 3 % 4) * 160, waves.width, (f // 3 % 4 + 1) * 160)), 900, t * 120)
            caption(img, "...and something stirs beneath the waves.", smooth((u - 0.1) / 0.2) * smooth((0.95 - u) / 0.1))
            img = fade(img, 1 - smooth((t - 4.8) / 0.4))
            img = fade(img, smooth((t - 7.1) / 0.3), (255, 250, 240))
        else:
            # a flash, then the title with the partner blade
            u = (t - 7.4) / 2.6
            img = Image.new("RGBA", (W, H), (24, 18, 40, 255))
            glow = Image.new("RGBA", (W, H), (0, 0, 0, 0))
            gd = ImageDraw.Draw(glow)
            r = 300 + 200 * u
            gd.ellipse([W / 2 - r, H / 2 - r * 0.6, W / 2 + r, H / 2 + r * 0.6], fill=(120, 60, 90, 120))
            img.alpha_composite(glow)
            pf = packed_cell(partner, "Player/RureridiSpriteSheet.png", int(t * 10) % 8).resize((640, 640), Image.LANCZOS)
            img.alpha_composite(pf, (W // 2 - 320, 120))
            ti = title.copy()
            ti.putalpha(ti.getchannel("A").point(lambda v: int(v * smooth(u / 0.3))))
            img.alpha_composite(ti, (W // 2 - ti.width // 2, 600))
            img = fade(img, 1 - smooth(u / 0.15), (255, 250, 240))
            img = fade(img, smooth((t - 9.4) / 0.6))
        proc.stdin.write(img.convert("RGB").tobytes())
    proc.stdin.close()
    if proc.wait() != 0:
        raise SystemExit("theora encoder failed")
    audio.encode_ogg(enc_audio, audio.movie_sound(SECONDS), audio.MSR,
                     os.path.join(game, "Resources", "Video", "InGameAudio.ogg"), 0.4)
