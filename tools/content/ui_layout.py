"""Sizes of UI pictures shared by their art and their prefabs. The HUD: where
its pieces lie, so that the bars fill their slots exactly. Frame pixels: x from the left, y from the top;
the frame is drawn at its pixel size, so a pixel is one HUD unit."""

FRAME_W, FRAME_H = 520, 160
FRAME_X = 914            # frame centre in the HUD object's space
OUTLINE = 3              # slot outline width, drawn outside the slot

# the slots' insides (x0, y0, x1, y1), what the bars fill
HEALTH_SLOT = (133, 33, 507, 67)
# The game slides the focus bar (its own width) between x 906 (full) and
# 1150 (empty); at 906 it fills this slot, and the plate covers what slides
# out past the slot's right end.
FOCUS_BAR_W, FOCUS_BAR_FULL_X = 244, 906
FOCUS_SLOT = (FOCUS_BAR_FULL_X - FOCUS_BAR_W // 2 - (FRAME_X - FRAME_W // 2), 91,
              FOCUS_BAR_FULL_X + FOCUS_BAR_W // 2 - (FRAME_X - FRAME_W // 2), 107)


def hud_rect(slot):
    """A slot's inside in HUD space: (centre x, centre y, width, height)."""
    x0, y0, x1, y1 = slot
    left = FRAME_X - FRAME_W / 2
    return (left + (x0 + x1) / 2, FRAME_H / 2 - (y0 + y1) / 2, x1 - x0, y1 - y0)


# The score board's scroll: the size it is painted at, and its size on the
# design screen (the same shape), tall enough for the heading, the three boxes
# and the continue prompt to stand apart between its rods. Its sheet stores
# each cell at the drawn size.
BOARD_PAINT_W, BOARD_PAINT_H = 1100, 830
BOARD_W, BOARD_H = 900, 679

# The pause menu's arrow pointer: its tip (pixels of its 64 x 64 picture) is
# where it points, so the picture is drawn shifted to put the tip on the mouse.
POINTER_SIZE = 64
POINTER_TIP = (56, 32)


def pointer_offset():
    """The picture's centre from the tip, in design units (y up)."""
    half = POINTER_SIZE / 2
    return (half - POINTER_TIP[0], POINTER_TIP[1] - half)

# The pause strip: low enough to stay clear of the HUD's portrait above it
# once slid in (centre y 285, so its top edge at 345 is below the frame's
# lower edge at 350), tall enough for its buttons.
PAUSE_STRIP_W, PAUSE_STRIP_H = 1780, 120
