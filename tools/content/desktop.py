"""What the desktop and the renderer take from game/: the window icon and the
GLSL sources of shaders/, copied into the data folder they are loaded from."""
import os
import shutil

import figures as F
from draw import INK, INK_SOFT, SCARF, Canvas, with_alpha

ICON = "Resources/Icon.png"
ICON_SIZE = 128


def icon(out_dir):
    """The sword partner on a dusk disc ringed in the heroine's scarf red."""
    c = Canvas(ICON_SIZE, ICON_SIZE)
    m = ICON_SIZE / 2
    c.circle(m, m, m - 2, SCARF)
    c.circle(m, m, m - 9, INK)
    c.circle(m, m - 6, m - 26, with_alpha(INK_SOFT, 255))
    F.draw_partner(c, m - 12, m + 12, 315, 0.9, glow_a=1.3)
    path = os.path.join(out_dir, ICON)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    c.final().save(path, optimize=True)
    return [ICON]


def shaders(root, out_dir):
    """shaders/*.glsl into game/Shaders/, stale copies removed."""
    src = os.path.join(root, "shaders")
    dst = os.path.join(out_dir, "Shaders")
    os.makedirs(dst, exist_ok=True)
    names = sorted(n for n in os.listdir(src) if n.endswith(".glsl"))
    for old in os.listdir(dst):
        if old not in names:
            os.remove(os.path.join(dst, old))
    for name in names:
        shutil.copyfile(os.path.join(src, name), os.path.join(dst, name))
    return ["Shaders/" + n for n in names]


def generate(root, out_dir):
    return icon(out_dir) + shaders(root, out_dir)
