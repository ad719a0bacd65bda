"""Posed silhouettes of the heroine, her sword partner and the enemies."""
import math

from draw import (INK, INK_SOFT, SCARF, STEEL, SPIRIT, GOLD, CREAM, FIRE_HOT, FIRE_MID,
                  FIRE_DEEP, Canvas, mix, with_alpha, rng)

D2R = math.pi / 180


def polar(p, ang, ln):
    """Point at distance ln from p; ang in degrees, 0 = down, positive = forward (right)."""
    return (p[0] + math.sin(ang * D2R) * ln, p[1] + math.cos(ang * D2R) * ln)


# ---------------------------------------------------------------- heroine
# A pose is a dict of angles (degrees, 0 = straight down, + = toward facing
# side) plus body offsets. The heroine faces right; the game flips her.
BASE_POSE = dict(lean=0, head=0, ua_f=10, la_f=10, ua_b=-10, la_b=-10,
                 th_f=8, sh_f=0, th_b=-8, sh_b=0, dy=0, hair=-60, scarf=-80, sword=None)


def pose(**kw):
    p = dict(BASE_POSE)
    p.update(kw)
    return p


def draw_heroine(c, p, cx, cy, s=1.0, body=INK, accent=SCARF, alpha=255):
    """Draws the heroine with hips at (cx, cy + dy); s scales the 180-unit figure."""
    body = with_alpha(body, alpha)
    back = with_alpha(mix(body, (0, 0, 0, 255), 0.35), alpha)
    accent = with_alpha(accent, alpha)
    hip = (cx, cy + p["dy"] * s)
    chest = polar(hip, 180 + p["lean"], 46 * s)
    neck = polar(hip, 180 + p["lean"], 58 * s)
    head = polar(neck, 180 + p["lean"] + p["head"], 14 * s)
    sh = polar(hip, 180 + p["lean"], 50 * s)

    def leg(th, shn, col):
        knee = polar(hip, th, 34 * s)
        foot = polar(knee, th + shn, 34 * s)
        c.limb(hip, knee, 20 * s, 15 * s, col)
        c.limb(knee, foot, 15 * s, 10 * s, col)
        toe = (foot[0] + 9 * s, foot[1] + 1 * s)
        c.limb(foot, toe, 8 * s, 6 * s, col)

    def arm(ua, la, col):
        el = polar(sh, ua, 26 * s)
        hand = polar(el, ua + la, 24 * s)
        c.limb(sh, el, 13 * s, 10 * s, col)
        c.limb(el, hand, 10 * s, 8 * s, col)
        return hand

    # scarf streams behind the neck
    sa = p["scarf"]
    tip1 = polar(neck, sa - 10, 52 * s)
    tip2 = polar(neck, sa + 12, 66 * s)
    c.poly([neck, polar(neck, sa - 4, 20 * s), tip1, polar(neck, sa + 4, 30 * s), tip2,
            (neck[0] + 3 * s, neck[1] + 4 * s)], accent)
    leg(p["th_b"], p["sh_b"], back)
    arm(p["ua_b"], p["la_b"], back)
    # torso with a short flared skirt
    c.limb(hip, chest, 28 * s, 26 * s, body)
    skirt_l = polar(hip, p["lean"] - 40, 24 * s)
    skirt_r = polar(hip, p["lean"] + 40, 24 * s)
    c.poly([polar(hip, 180 + p["lean"] - 80, 10 * s), skirt_l, skirt_r,
            polar(hip, 180 + p["lean"] + 80, 10 * s)], body)
    c.limb(polar(hip, 180 + p["lean"] - 90, 13 * s), polar(hip, 180 + p["lean"] + 90, 13 * s),
           6 * s, 6 * s, accent)  # sash
    leg(p["th_f"], p["sh_f"], body)
    # head and ponytail
    c.circle(head[0], head[1], 15 * s, body)
    ha = p["hair"]
    crown = (head[0] - 6 * s, head[1] - 8 * s)
    c.poly([crown, polar(crown, ha - 15, 30 * s), polar(crown, ha + 8, 46 * s),
            polar(crown, ha + 20, 24 * s), (head[0] - 10 * s, head[1] + 4 * s)], body)
    c.circle(crown[0], crown[1], 4 * s, accent)  # hair tie
    hand = arm(p["ua_f"], p["la_f"], body)
    if p["sword"] is not None:
        # sheath-less short blade in the front hand (used by the ulti and throw frames)
        tip = polar(hand, p["sword"], 60 * s)
        c.limb(hand, tip, 5 * s, 2 * s, with_alpha(STEEL, alpha))
    return dict(hip=hip, head=head, hand=hand)


def heroine_rows():
    """(row name, frame count, pose function(t in 0..1) -> pose, loop) of the sheet."""
    def idle(t):
        b = math.sin(t * 2 * math.pi)
        return pose(dy=b * 1.5, ua_f=12 + b * 3, ua_b=-12 - b * 3, hair=-55 + b * 6,
                    scarf=-75 + b * 8, th_f=10, th_b=-6, sh_b=4, sh_f=-4)

    def run(t):
        a = math.sin(t * 2 * math.pi)
        k = math.cos(t * 2 * math.pi)
        return pose(lean=14, dy=-abs(k) * 4, th_f=35 * a, sh_f=-45 + 35 * max(0, -a) - 10,
                    th_b=-35 * a, sh_b=-45 + 35 * max(0, a) - 10, ua_f=-40 * a, la_f=60,
                    ua_b=40 * a, la_b=60, hair=-100 + k * 8, scarf=-105 + a * 10)

    def jump(t):
        return pose(lean=6 - t * 4, th_f=50 - t * 15, sh_f=-80 + t * 20, th_b=-10, sh_b=-40,
                    ua_f=150 - t * 20, la_f=20, ua_b=-60, la_b=-30, hair=-20 - t * 10,
                    scarf=-10 - t * 20, dy=-2)

    def fall(t):
        w = math.sin(t * 2 * math.pi)
        return pose(lean=4, th_f=30, sh_f=-30, th_b=-20, sh_b=-20, ua_f=120 + w * 8,
                    la_f=30, ua_b=-110 - w * 8, la_b=-30, hair=170 + w * 10, scarf=160 - w * 10)

    def dash(t):
        return pose(lean=40, th_f=60, sh_f=-70, th_b=-50, sh_b=-30, ua_f=-60, la_f=20,
                    ua_b=-90, la_b=-10, hair=-105, scarf=-100 + t * 10, dy=6)

    def slash(t):
        sw = -40 + 220 * min(1.0, t * 1.6)
        return pose(lean=12 + 10 * t, th_f=40, sh_f=-20, th_b=-30, sh_b=-10, ua_f=sw, la_f=10,
                    ua_b=-50, la_b=-40, hair=-90, scarf=-100, sword=sw + 10, dy=4)

    def hurt(t):
        return pose(lean=-25 + t * 10, th_f=20, sh_f=10, th_b=-15, sh_b=0, ua_f=60, la_f=60,
                    ua_b=-80, la_b=-40, head=-20, hair=60, scarf=50, dy=-2)

    def dead(t):
        # knocked back, falling to the ground; the pose is drawn rotated later
        return pose(lean=-20, th_f=10 + t * 20, sh_f=20, th_b=-20, sh_b=10, ua_f=100,
                    la_f=20, ua_b=-120, la_b=-10, head=-15, hair=40, scarf=30)

    return [("idle", 8, idle, True), ("run", 8, run, True), ("jump", 4, jump, False),
            ("fall", 4, fall, True), ("dash", 4, dash, False), ("slash", 6, slash, False),
            ("hurt", 4, hurt, False), ("dead", 8, dead, False)]


def paint_heroine_frame(c, name, fn, i, n):
    t = i / max(1, n - (0 if name in ("idle", "run", "fall") else 1))
    p = fn(t)
    w, h = c.w, c.h
    cx, cy = w * 0.5, h * 0.56
    if name == "dead":
        # frames 0-3 fall and spin back, 4-7 lie on the ground
        layer = Canvas(w, h)
        draw_heroine(layer, p, cx, cy, 1.1)
        ang = min(1.0, i / 4) * 80
        img = layer.img.rotate(ang, center=(cx * layer.ss, cy * layer.ss), resample=3)
        drop = int((min(1.0, i / 4) * h * 0.22) * layer.ss)
        c.img.alpha_composite(img, (0, drop))
        if i >= 4:
            a = int(60 + 30 * (i - 4))
            c.ellipse(cx, h * 0.93, 60, 7, (10, 8, 20, a))
        return
    if name == "dash":
        for k in range(3):  # after-images
            draw_heroine(c, p, cx - 26 * (3 - k), cy, 1.1, body=SPIRIT, accent=SPIRIT,
                         alpha=40 + 30 * k)
    draw_heroine(c, p, cx, cy, 1.1)
    if name == "slash" and 1 <= i <= 4:
        # a bright crescent in front of her
        arc = Canvas(w, h)
        r = 70 + 10 * i
        box = [(cx - r) * arc.ss, (cy - 50 - r) * arc.ss, (cx + r) * arc.ss, (cy - 50 + r) * arc.ss]
        arc.d.arc(box, -80 + 20 * i, 60 + 15 * i, fill=with_alpha(STEEL, 220 - 35 * i),
                  width=int((10 - i) * arc.ss))
        arc.glow(4)
        c.paste(arc, 0, 0)


# ---------------------------------------------------------------- sword partner
def draw_partner(c, cx, cy, ang, s=1.0, glow_a=1.0, alpha=255):
    """The floating sword spirit: a short curved blade with a flame ribbon and eye."""
    layer = Canvas(c.w, c.h)
    blade = with_alpha(STEEL, alpha)
    L = 70 * s
    tip = polar((cx, cy), ang + 180, L)
    butt = polar((cx, cy), ang, L * 0.45)
    mid = polar((cx, cy), ang + 180, L * 0.5)
    side = polar(mid, ang + 90, 7 * s)
    layer.poly([butt, polar(butt, ang + 90, 6 * s), side, tip, polar(mid, ang - 90, 4 * s),
                polar(butt, ang - 90, 5 * s)], blade)
    guard_c = (cx, cy)
    layer.limb(polar(guard_c, ang + 90, 16 * s), polar(guard_c, ang - 90, 16 * s), 7 * s, 7 * s,
               with_alpha(GOLD, alpha))
    layer.limb(guard_c, polar(guard_c, ang, 26 * s), 8 * s, 7 * s, with_alpha(INK_SOFT, alpha))
    # spirit ribbon from the pommel
    pom = polar(guard_c, ang, 28 * s)
    pts = [pom]
    for k in range(1, 6):
        pts.append(polar(pts[-1], ang + 25 * math.sin(k + ang * D2R * 3), 10 * s))
    layer.line(pts, with_alpha(SPIRIT, int(alpha * 0.8)), 5 * s)
    layer.circle(guard_c[0], guard_c[1], 4 * s, with_alpha(SPIRIT, alpha))
    if glow_a > 0:
        layer.glow(6, glow_a)
    c.paste(layer, 0, 0)


def partner_rows():
    return [("idle", 8), ("appear", 6), ("horizontal", 4), ("vertical", 4), ("diagonal", 4),
            ("flash", 6), ("catch", 4), ("throw", 4)]


def paint_partner_frame(c, name, i, n):
    cx, cy = c.w / 2, c.h / 2
    t = i / max(1, n - 1)
    bob = math.sin(i / n * 2 * math.pi) * 5
    if name == "idle":
        draw_partner(c, cx, cy + bob, 200 + bob, 0.9)
    elif name == "appear":
        layer = Canvas(c.w, c.h)
        draw_partner(layer, cx, cy, 200, 0.3 + 0.6 * t, alpha=int(255 * t))
        for k in range(8):
            a = k / 8 * 2 * math.pi
            r = 60 * (1 - t) + 10
            layer.circle(cx + math.cos(a) * r, cy + math.sin(a) * r, 4 * (1 - t) + 1,
                         with_alpha(SPIRIT, 200))
        c.paste(layer, 0, 0)
    elif name in ("horizontal", "vertical", "diagonal"):
        base = {"horizontal": 270, "vertical": 180, "diagonal": 225}[name]
        draw_partner(c, cx, cy, base + 20 * math.sin(t * math.pi), 1.0, glow_a=1.5)
    elif name == "flash":
        draw_partner(c, cx, cy, 180, 1.0, glow_a=1.0 + 2 * math.sin(t * math.pi))
        c.circle(cx, cy, 30 + 40 * t, with_alpha(CREAM, int(160 * (1 - t))))
    elif name == "catch":
        draw_partner(c, cx, cy, 180 + 90 * t, 1.0)
    else:  # throw: spinning
        draw_partner(c, cx, cy, 90 * i, 1.0)


# ---------------------------------------------------------------- river imp
def draw_imp(c, cx, cy, t, s=1.0, kind="melee", state="idle"):
    """Squat river imp with a shell, a beak and a water dish on its head."""
    green = (44, 70, 62, 255)
    dark = (24, 40, 38, 255)
    shell = (70, 58, 40, 255)
    bob = math.sin(t * 2 * math.pi) * 3 * s
    step = math.sin(t * 2 * math.pi)
    hip = (cx, cy + bob)
    lean = {"attack": 20 * math.sin(t * math.pi), "hit": -20, "alert": -5}.get(state, 5)
    if state == "walk":
        lean = 10
    # legs
    for side, col in ((-1, dark), (1, green)):
        a = 20 * step * side if state == "walk" else 10 * side
        knee = polar(hip, a, 22 * s)
        foot = polar(knee, a * 0.3, 20 * s)
        c.limb(hip, knee, 14 * s, 11 * s, col)
        c.limb(knee, foot, 11 * s, 9 * s, col)
        c.poly([(foot[0] - 4 * s, foot[1] + 3 * s), (foot[0] + 14 * s, foot[1] + 3 * s),
                (foot[0] + 4 * s, foot[1] - 5 * s)], col)
    chest = polar(hip, 180 + lean, 38 * s)
    # shell on the back
    back = polar(chest, 270 + lean, 14 * s)
    c.ellipse(back[0], back[1] + 10 * s, 24 * s, 30 * s, shell)
    c.limb(hip, chest, 34 * s, 30 * s, green)
    c.ellipse(chest[0] + 4 * s, chest[1] + 16 * s, 12 * s, 16 * s, (120, 130, 90, 255))  # belly
    head = polar(chest, 180 + lean, 26 * s)
    c.circle(head[0], head[1], 20 * s, green)
    c.poly([(head[0] + 14 * s, head[1] - 2 * s), (head[0] + 32 * s, head[1] + 4 * s),
            (head[0] + 14 * s, head[1] + 10 * s)], GOLD)  # beak
    c.circle(head[0] + 6 * s, head[1] - 6 * s, 4 * s, CREAM)
    c.circle(head[0] + 7 * s, head[1] - 6 * s, 2 * s, INK)
    if kind == "helmet":
        c.d.chord([(head[0] - 24 * s) * c.ss, (head[1] - 30 * s) * c.ss,
                   (head[0] + 24 * s) * c.ss, (head[1] + 10 * s) * c.ss], 180, 360,
                  fill=(110, 110, 120, 255))
        c.rect(head[0] - 26 * s, head[1] - 12 * s, head[0] + 26 * s, head[1] - 6 * s,
               (80, 80, 92, 255))
    else:
        c.ellipse(head[0], head[1] - 18 * s, 14 * s, 5 * s, (150, 200, 210, 255))  # water dish
        for k in range(7):  # hair fringe
            a = 200 + k * 22
            c.limb(polar(head, a, 16 * s), polar(head, a, 24 * s), 5 * s, 2 * s, dark)
    # arms
    sh = polar(hip, 180 + lean, 30 * s)
    if state == "attack":
        reach = math.sin(t * math.pi)
        ua = 150 - 90 * reach
    else:
        ua = 30 + 10 * step
    el = polar(sh, ua, 18 * s)
    hand = polar(el, ua - 20, 18 * s)
    c.limb(sh, el, 10 * s, 9 * s, green)
    c.limb(el, hand, 9 * s, 8 * s, green)
    if kind == "melee":
        c.limb(hand, polar(hand, ua + 160, 46 * s), 6 * s, 4 * s, (170, 160, 150, 255))  # club
        c.circle(*polar(hand, ua + 160, 46 * s), 8 * s, (130, 120, 110, 255))
    elif kind == "shield":
        c.ellipse(hand[0] + 10 * s, hand[1] - 10 * s, 14 * s, 30 * s, (150, 96, 50, 255))
        c.ellipse(hand[0] + 10 * s, hand[1] - 10 * s, 5 * s, 10 * s, GOLD)
    else:
        c.limb(hand, polar(hand, 180 - 60, 60 * s), 4 * s, 3 * s, (150, 120, 90, 255))  # spear
        c.poly([polar(hand, 120, 60 * s), polar(hand, 114, 78 * s), polar(hand, 128, 64 * s)],
               STEEL)
    return head


def imp_rows():
    return [("idle", 6), ("walk", 8), ("alert", 4), ("attack", 6), ("hit", 4), ("dead", 6),
            ("jump", 6), ("stun", 4)]


def paint_imp_frame(c, kind, name, i, n):
    cx, cy = c.w * 0.46, c.h * 0.66
    t = i / n
    if name == "dead":
        layer = Canvas(c.w, c.h)
        draw_imp(layer, cx, cy, 0, 1.35, kind, "hit")
        ang = min(1.0, i / 3) * 90
        img = layer.img.rotate(ang, center=(cx * layer.ss, cy * layer.ss), resample=3)
        a = img.getchannel("A").point(lambda v: int(v * max(0.0, 1 - max(0, i - 3) / 3)))
        img.putalpha(a)
        c.img.alpha_composite(img, (0, int(min(1.0, i / 3) * 30 * layer.ss)))
        return
    if name == "jump":
        draw_imp(c, cx, cy - 40 * math.sin(t * math.pi), t, 1.35, kind, "idle")
        return
    state = {"stun": "hit"}.get(name, name)
    head = draw_imp(c, cx, cy, t, 1.35, kind, state)
    if name == "stun":
        for k in range(3):
            a = t * 2 * math.pi + k * 2.1
            c.circle(head[0] + math.cos(a) * 26, head[1] - 30 + math.sin(a) * 6, 5, GOLD)


# ---------------------------------------------------------------- fire bird
def draw_bird(c, cx, cy, t, s=1.0, state="fly"):
    flap = math.sin(t * 2 * math.pi)
    layer = Canvas(c.w, c.h)
    body = (48, 30, 40, 255)
    # flame wings
    for side in (-1, 1):
        base = (cx - 4 * s, cy - 4 * s)
        wing_a = 200 + side * 0 + flap * 40 * (1 if side > 0 else 0.8)
        tip = polar(base, wing_a - 30, 90 * s)
        mid = polar(base, wing_a + 10, 70 * s)
        col = FIRE_MID if side > 0 else FIRE_DEEP
        layer.poly([base, tip, polar(base, wing_a - 10, 60 * s), mid,
                    polar(base, wing_a + 40, 44 * s)], col)
    layer.glow(8, 1.3)
    c.paste(layer, 0, 0)
    c.ellipse(cx, cy, 30 * s, 18 * s, body)
    c.circle(cx + 28 * s, cy - 14 * s, 14 * s, body)
    c.poly([(cx + 38 * s, cy - 18 * s), (cx + 58 * s, cy - 10 * s), (cx + 38 * s, cy - 8 * s)],
           GOLD)
    eye = FIRE_HOT if state != "hit" else CREAM
    c.circle(cx + 32 * s, cy - 17 * s, 4 * s, eye)
    # tail flames
    for k in range(3):
        c.limb((cx - 26 * s, cy), (cx - 70 * s, cy + (k - 1) * 16 * s + flap * 6 * s),
               10 * s, 2 * s, (FIRE_MID, FIRE_DEEP, FIRE_HOT)[k])
    if state == "attack":
        c.circle(cx + 62 * s, cy - 12 * s, 10 + 8 * t, FIRE_HOT)


def bird_rows():
    return [("fly", 8), ("alert", 4), ("charge", 6), ("attack", 6), ("hit", 4), ("dead", 6)]


def paint_bird_frame(c, name, i, n):
    t = i / n
    cx, cy = c.w / 2, c.h / 2
    if name == "dead":
        layer = Canvas(c.w, c.h)
        draw_bird(layer, cx, cy + 20 * t, 0.25, 1.0, "hit")
        img = layer.img.rotate(-40 * t, center=(cx * layer.ss, cy * layer.ss), resample=3)
        img.putalpha(img.getchannel("A").point(lambda v: int(v * (1 - t))))
        c.img.alpha_composite(img)
        return
    if name == "charge":
        draw_bird(c, cx - 10 * t, cy, t * 3, 1.0, "fly")
        c.circle(cx + 60, cy - 12, 4 + 10 * t, with_alpha(FIRE_HOT, 220))
        return
    draw_bird(c, cx, cy + (6 if name == "hit" else 0), t, 1.0, name)


# ---------------------------------------------------------------- flaming wheel
def draw_wheel(c, cx, cy, r, rot, face=True):
    wood = (88, 52, 34, 255)
    rim = (60, 36, 26, 255)
    c.circle(cx, cy, r, rim)
    c.circle(cx, cy, r * 0.82, (0, 0, 0, 0))
    c.d.ellipse([(cx - r * 0.82) * c.ss, (cy - r * 0.82) * c.ss, (cx + r * 0.82) * c.ss,
                 (cy + r * 0.82) * c.ss], fill=(0, 0, 0, 0))
    # the inner disc stays transparent; spokes
    for k in range(8):
        a = rot + k * 45
        c.limb((cx, cy), polar((cx, cy), a, r * 0.86), 9, 7, wood)
    c.circle(cx, cy, r * 0.36, wood)
    if face:
        c.circle(cx, cy, r * 0.3, (140, 60, 40, 255))
        c.circle(cx - r * 0.1, cy - r * 0.06, r * 0.05, FIRE_HOT)
        c.circle(cx + r * 0.1, cy - r * 0.06, r * 0.05, FIRE_HOT)
        c.d.arc([(cx - r * 0.14) * c.ss, (cy + r * 0.02) * c.ss, (cx + r * 0.14) * c.ss,
                 (cy + r * 0.18) * c.ss], 200, 340, fill=INK, width=int(3 * c.ss))


def draw_wheel_flames(c, cx, cy, r, t, seed, hot=1.0):
    R = rng(seed)
    layer = Canvas(c.w, c.h)
    for k in range(18):
        a = k * 20 + R.uniform(-6, 6)
        flick = math.sin(t * 2 * math.pi + k * 1.7) * 0.5 + 0.5
        ln = r * (0.35 + 0.35 * flick * hot)
        base = polar((cx, cy), a, r * 0.92)
        tip = polar(base, a - 20 + 180 * 0 + 30, ln)
        tip = (tip[0] - 10, tip[1] - ln * 0.4)  # flames lick upward and back
        col = mix(FIRE_DEEP, FIRE_HOT, flick)
        layer.limb(base, tip, 18, 3, col)
    layer.glow(10, 1.5)
    c.paste(layer, 0, 0)


def wheel_rows():
    return [("walk", 8), ("spin", 8), ("attack", 8), ("stun", 4)]


# The wheel's cell; the flames' cells are larger, around a wheel of the same
# size, so that the tallest flames licking up and back stay inside them.
WHEEL_CELL = 224
WHEEL_FLAME_CELL = 360


def paint_wheel_frame(c, part, name, i, n):
    t = i / n
    cx, cy, r = c.w / 2, c.h / 2, WHEEL_CELL * 0.36
    speed = {"walk": 45, "spin": 90, "attack": 130, "stun": 5}[name]
    if part == 1:
        draw_wheel(c, cx, cy, r, i * speed / 2, face=True)
        if name == "stun":
            for k in range(3):
                a = t * 2 * math.pi + k * 2.1
                c.circle(cx + math.cos(a) * r * 0.6, cy - r * 1.05 + math.sin(a) * 8, 6, GOLD)
    else:
        hot = {"walk": 0.8, "spin": 1.1, "attack": 1.4, "stun": 0.3}[name]
        draw_wheel_flames(c, cx, cy, r, t, 7, hot)


# ---------------------------------------------------------------- gate guardian
def draw_guardian(c, cx, cy, t, state="idle", s=1.0):
    armour = (70, 34, 40, 255)
    plate = (120, 50, 44, 255)
    dark = (34, 20, 28, 255)
    bob = math.sin(t * 2 * math.pi) * 2
    step = math.sin(t * 2 * math.pi) if state == "walk" else 0
    hip = (cx, cy + bob)
    for side, col in ((-1, dark), (1, armour)):
        knee = polar(hip, 14 * side + 25 * step * side, 36 * s)
        foot = polar(knee, -4 * side, 36 * s)
        c.limb(hip, knee, 22 * s, 18 * s, col)
        c.limb(knee, foot, 18 * s, 14 * s, col)
        c.rect(foot[0] - 10 * s, foot[1] - 4 * s, foot[0] + 16 * s, foot[1] + 6 * s, col)
    chest = (hip[0], hip[1] - 62 * s)
    c.poly([(hip[0] - 26 * s, hip[1] + 4 * s), (hip[0] + 26 * s, hip[1] + 4 * s),
            (chest[0] + 34 * s, chest[1]), (chest[0] - 34 * s, chest[1])], armour)
    for k in range(3):  # lamellar bands
        y = hip[1] - 12 * s - k * 16 * s
        c.rect(hip[0] - 28 * s, y, hip[0] + 28 * s, y + 6 * s, plate)
    c.poly([(chest[0] - 46 * s, chest[1] - 6 * s), (chest[0] - 20 * s, chest[1] - 14 * s),
            (chest[0] - 22 * s, chest[1] + 16 * s)], plate)  # pauldrons
    c.poly([(chest[0] + 46 * s, chest[1] - 6 * s), (chest[0] + 20 * s, chest[1] - 14 * s),
            (chest[0] + 22 * s, chest[1] + 16 * s)], plate)
    head = (chest[0] + 4 * s, chest[1] - 22 * s)
    c.circle(head[0], head[1], 16 * s, dark)
    c.poly([(head[0] - 22 * s, head[1] - 4 * s), (head[0], head[1] - 30 * s),
            (head[0] + 22 * s, head[1] - 4 * s)], armour)  # kabuto
    c.poly([(head[0] - 4 * s, head[1] - 26 * s), (head[0] - 24 * s, head[1] - 52 * s),
            (head[0] + 2 * s, head[1] - 30 * s), (head[0] + 26 * s, head[1] - 52 * s),
            (head[0] + 8 * s, head[1] - 26 * s)], GOLD)  # crest
    c.rect(head[0] + 2 * s, head[1] - 2 * s, head[0] + 14 * s, head[1] + 2 * s, FIRE_HOT)
    sh = (chest[0] + 26 * s, chest[1] + 2 * s)
    if state == "attack":
        ua = 170 - 120 * math.sin(t * math.pi)
    elif state == "throw":
        ua = 200 - 140 * t
    else:
        ua = 40
    el = polar(sh, ua, 28 * s)
    hand = polar(el, ua - 10, 26 * s)
    c.limb(sh, el, 14 * s, 12 * s, armour)
    c.limb(el, hand, 12 * s, 10 * s, armour)
    if state != "throw" or t < 0.6:
        a = ua + 180 - 90
        c.limb(polar(hand, a + 180, 40 * s), polar(hand, a, 90 * s), 5 * s, 4 * s, WOOD_L)
        c.poly([polar(hand, a, 90 * s), polar(hand, a - 6, 118 * s), polar(hand, a + 8, 96 * s)],
               STEEL)
    return head


WOOD_L = (130, 96, 60, 255)


def guardian_rows():
    return [("idle", 6), ("walk", 8), ("alert", 4), ("attack", 6), ("throw", 6), ("hit", 4),
            ("dead", 6)]


def paint_guardian_frame(c, name, i, n):
    t = i / n
    cx, cy = c.w * 0.45, c.h * 0.62
    if name == "dead":
        layer = Canvas(c.w, c.h)
        draw_guardian(layer, cx, cy, 0, "hit")
        img = layer.img.rotate(min(1.0, i / 3) * 85, center=(cx * layer.ss, (cy + 70) * layer.ss),
                               resample=3)
        img.putalpha(img.getchannel("A").point(lambda v: int(v * max(0.0, 1 - max(0, i - 3) / 3))))
        c.img.alpha_composite(img)
        return
    draw_guardian(c, cx, cy, t, name)


# ---------------------------------------------------------------- sea boss
# A coral-red sea beast: light enough that the dark heroine reads against it.
BOSS_SKIN = (178, 84, 100, 255)
BOSS_DARK = (112, 44, 70, 255)
BOSS_LIGHT = (228, 142, 138, 255)
BOSS_SUCKER = (250, 214, 196, 255)


def draw_tentacle(c, base, length, width, curl, wave, s_seed=0, tip_spike=False, col=BOSS_SKIN):
    """A tapering tentacle from base upward; curl bends it, wave ripples it."""
    pts = []
    n = 24
    ang = 180.0
    p = base
    for k in range(n + 1):
        u = k / n
        pts.append((p, width * (1 - u) ** 0.8 + 3))
        ang += curl * (u * 1.6) + wave * math.sin(u * 6 + s_seed)
        p = polar(p, ang, length / n)
    for k in range(n):
        (p0, w0), (p1, w1) = pts[k], pts[k + 1]
        c.limb(p0, p1, w0, w1, col)
    for k in range(2, n - 2, 2):  # suckers along the inner side
        (p0, w0) = pts[k]
        (p1, _) = pts[k + 1]
        a = math.atan2(p1[1] - p0[1], p1[0] - p0[0])
        q = (p0[0] + math.cos(a + math.pi / 2) * w0 * 0.3, p0[1] + math.sin(a + math.pi / 2) * w0 * 0.3)
        c.circle(q[0], q[1], max(2, w0 * 0.14), BOSS_SUCKER)
    if tip_spike:
        (p0, w0), (p1, _) = pts[-2], pts[-1]
        a = math.atan2(p1[1] - p0[1], p1[0] - p0[0])
        tip = (p1[0] + math.cos(a) * 50, p1[1] + math.sin(a) * 50)
        c.poly([(p1[0] + math.cos(a + 1.57) * 10, p1[1] + math.sin(a + 1.57) * 10), tip,
                (p1[0] + math.cos(a - 1.57) * 10, p1[1] + math.sin(a - 1.57) * 10)], CREAM)
    return pts[-1][0]


def draw_boss_body(c, cx, cy, t, state="idle", s=1.0):
    breathe = math.sin(t * 2 * math.pi) * 6 * s
    c.ellipse(cx, cy, 230 * s + breathe, 190 * s - breathe * 0.5, BOSS_DARK)
    c.ellipse(cx, cy - 6 * s, 222 * s + breathe, 180 * s - breathe * 0.5, BOSS_SKIN)
    c.ellipse(cx, cy - 80 * s, 150 * s, 110 * s, mix(BOSS_SKIN, BOSS_LIGHT, 0.55))
    c.ellipse(cx - 40 * s, cy - 130 * s, 70 * s, 36 * s, mix(BOSS_LIGHT, CREAM, 0.3))  # the light on its dome
    for k, (dx, dy, r) in enumerate(((-150, -40, 14), (-110, -120, 10), (120, -110, 12), (160, -30, 9),
                                     (-60, -170, 8), (40, -160, 10), (0, 20, 9))):
        c.circle(cx + dx * s, cy + dy * s, r * s, mix(BOSS_SKIN, BOSS_DARK, 0.5))
    for k in range(5):
        c.ellipse(cx - 150 * s + k * 75 * s, cy + 60 * s, 20 * s, 14 * s, BOSS_DARK)
        c.ellipse(cx - 150 * s + k * 75 * s, cy + 56 * s, 12 * s, 7 * s, BOSS_SUCKER)
    eye_open = {"hit": 0.3, "dead": 0.05}.get(state, 1.0)
    for side in (-1, 1):
        ex, ey = cx + side * 80 * s, cy - 30 * s
        c.ellipse(ex, ey, 42 * s, 30 * s * eye_open, (250, 210, 90, 255))
        c.ellipse(ex, ey, 10 * s, 26 * s * eye_open, INK)
    if state == "attack":
        c.ellipse(cx, cy + 90 * s, 70 * s, 30 * s * math.sin(t * math.pi) + 4, (20, 8, 20, 255))
