"""Where each frame of a packed sheet lies.

Sheets are painted one animation a row of a fixed width; packed, the frames
follow each other with no empty cells between the rows, so the sheet holds
only cells that are drawn. The art and the prefabs both place frames through
these layouts: an animation's cells stay consecutive, so a prefab's frame
range still runs from its first cell to its last."""
import figures as F


class Layout:
    def __init__(self, counts, cols, cell_w, cell_h, grid_cols=8):
        """counts: the frames of each row as painted; grid_cols: the width of
        those rows when frames are named by row (row * grid_cols + frame)."""
        self.counts, self.cols, self.cw, self.ch, self.grid_cols = list(counts), cols, cell_w, cell_h, grid_cols
        self.starts = []
        n = 0
        for c in self.counts:
            self.starts.append(n)
            n += c
        self.frames = n
        self.rows = (n + cols - 1) // cols
        self.w, self.h = cols * cell_w, self.rows * cell_h

    def at(self, row, i):
        """The packed cell of frame i of a painted row."""
        assert 0 <= i < self.counts[row], (row, i)
        return self.starts[row] + i

    def cell(self, grid_cell):
        """The packed cell of a frame named by its row-grid cell."""
        return self.at(grid_cell // self.grid_cols, grid_cell % self.grid_cols)

    def origin(self, cell):
        return (cell % self.cols) * self.cw, (cell // self.cols) * self.ch


# A tentacle is painted from the bottom middle of a 256 x 640 cell.
TENTACLE_W, TENTACLE_H = 256, 640


def tentacle(counts, top=0):
    """A tentacle sheet in two rows (its frame counts are even); `top`: the
    painted rows above it, empty in every frame, that are not stored (even,
    so that the sprite's shortened quad keeps its pixels where they were)."""
    total = sum(counts)
    assert total % 2 == 0 and top % 2 == 0
    layout = Layout(counts, total // 2, TENTACLE_W, TENTACLE_H - top, grid_cols=max(counts))
    layout.top = top
    return layout


def _counts(rows):
    return [r[1] for r in rows]


# The partner's last two rows (catch, throw) are drawn by no prefab: not stored.
PARTNER_ROWS = F.partner_rows()[:6]

# Every packed sheet by its texture path under Resources/Textures/.
SHEETS = {
    "Player/YorineSpriteSheet.png": Layout(_counts(F.heroine_rows()), 8, 192, 192),
    "Player/RureridiSpriteSheet.png": Layout(_counts(PARTNER_ROWS), 8, 192, 192),
    "Enemies/OnmorakiSpriteSheet.png": Layout(_counts(F.bird_rows()), 8, 224, 224),
    "Enemies/WanyudoSpriteSheet1.png": Layout(_counts(F.wheel_rows()), 7, F.WHEEL_CELL, F.WHEEL_CELL),
    "Enemies/WanyudoSpriteSheet2.png": Layout(_counts(F.wheel_rows()), 7, F.WHEEL_FLAME_CELL, F.WHEEL_FLAME_CELL),
    "Enemies/ZuijinSpriteSheet.png": Layout(_counts(F.guardian_rows()), 8, 256, 256),
    # the raft: one still frame, then the four of its rowing
    "Stage/MovingPlatformSheet.png": Layout([1, 4], 5, 320, 96, grid_cols=4),
}
for _tag in ("Melee", "Shield", "Helmet"):
    SHEETS["Enemies/Kappa%sSpriteSheet.png" % _tag] = Layout(_counts(F.imp_rows()), 8, 192, 192)
for _k in "AB":
    for _e in (1, 2, 3):
        SHEETS["Boss/Tentacle%sIdleE%d.png" % (_k, _e)] = tentacle([4, 6, 6])
    SHEETS["Boss/Tentacle%sAttackSS.png" % _k] = tentacle([4, 6, 6] if _k == "A" else [4, 8])
    SHEETS["Boss/Tentacle%sRecoverSS.png" % _k] = tentacle([4, 6])
# The small tentacles reach no higher than these rows of their cells.
SHEETS["Boss/MiniTentacleAIdleSS.png"] = tentacle([4, 6, 6], top=264)
SHEETS["Boss/MiniTentacleAAttackSS.png"] = tentacle([4, 6, 6, 6], top=172)
SHEETS["Boss/MiniTentacleAEmergeSS.png"] = tentacle([4, 6, 6], top=264)


def sheet(rel):
    """The layout of a packed sheet, by its path under Resources/Textures/."""
    return SHEETS[rel]
