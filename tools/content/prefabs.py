"""Prefab and level JSON of the game (game/prefab/).

Every component entry carries every property its class registers, so no value
is left to a default. Levels are built from a small tile-map description:
ground height per column, slopes, one-way ledges and pits.

    /usr/bin/python3 tools/content/generate.py --only prefabs
"""
import json
import math
import os

import packing
import ui_layout as UI

# Registered properties per registration key: (name, type code).
# 1 int, 2 unsigned, 3 float, 5 bool, 6 string, 7 Vector2D, 8 Vector3D,
# 9 Matrix4, 10 int list, 11 unsigned list.
PROPS = {
    'AABB': [["Type", 6], ["Center", 7], ["Dimension", 7]],
    'AkkorokamuiAI': [["NearTransitStartY", 1], ["NearTransitEndY", 1], ["FarTransitStartY", 1], ["FarTransitEndY", 1], ["TransitSpeed", 1], ["TentacleStartY", 1], ["TentacleEndY", 1], ["TentacleSpeed", 1], ["TentacleHP1", 1], ["TentacleHP2", 1], ["TentacleHP3", 1], ["MainBodyHP", 1]],
    'AkkorokamuiMiniAI': [["MinY", 1], ["MaxY", 1]],
    'Animation': [["Name", 6], ["Start", 1], ["End", 1], ["FPS", 3], ["Loop", 5]],
    'AnimationSpriteComponent': [["Texture", 6], ["ModelView", 9], ["ConstBuf", 7], ["UVDim", 7], ["RowCol", 7], ["PlayLabel", 6]],
    'BC': [["Type", 6], ["Center", 7], ["Radius", 3]],
    'BaseStatComponent': [["Hitpoint", 1], ["Energy", 1], ["EnergyRecoveryRate", 1], ["MoveSpeed", 3], ["Damage", 1], ["JumpSpeed", 3], ["PlaySoundOnDeath", 5], ["OnDeathSoundFile", 6]],
    'BossTakeHitBehaviour': [["BlockUp", 5], ["BlockDown", 5], ["BlockDiagonal", 5], ["BlockHorizontal", 5], ["BlockRight", 5]],
    'ButtonComponent': [["Hover", 6], ["Idle", 6], ["Release", 6]],
    'ColliderComponent': [["IsStatic", 5], ["CollisionIndex", 2], ["CollideWithVector", 11], ["CollisionOPCodeVector", 11], ["AutoSplit", 5]],
    'ComplexSpriteComponent': [["Texture", 6], ["PlayLabel", 6], ["IsStatic", 5], ["CollisionIndex", 2], ["CollisionWithVector", 11], ["CollisionOPCodeVector", 11], ["ModelView", 9]],
    'ConePS': [["Name", 6], ["Texture", 6], ["Offset", 7], ["PlayOnAwake", 5], ["Duration", 3], ["Looping", 5], ["StartLifeTime", 3], ["StartSize", 3], ["EndSize", 3], ["StartRotation", 3], ["EndRotation", 3], ["StartSpeed", 3], ["EndSpeed", 3], ["TintValue", 3], ["StartTint", 8], ["EndTint", 8], ["MaxParticles", 1], ["EmissionRate", 1], ["Gravity", 5], ["Fade", 5], ["Angle", 3], ["Radius", 3], ["ZIndex", 3], ["Velocity", 7]],
    'DynamicTransformComponent': [["Angle", 3], ["Scale", 7]],
    'FireBehaviour': [["Interval", 1], ["Ticks", 1], ["Damage", 1]],
    'InfiniteScrollingComponent': [["Order", 10]],
    'KappaHelmetAI': [["EnergyRecovery", 1], ["AttackRange", 1]],
    'KappaMeleeAI': [["EnergyRecovery", 1], ["PatrolRadius", 1], ["SightRange", 1], ["AttackRange", 1], ["AttackDuration", 3], ["DropOrb", 5]],
    'KappaShieldAI': [["EnergyRecovery", 1], ["SightRange", 1], ["ShotSpeed", 1]],
    'LineSegment': [["Type", 6], ["Center", 7], ["Scale", 3], ["Angle", 3]],
    'MovingPlatformBehaviour': [["MoveSpeed", 1]],
    'ObjectExplodeBehaviour': [["Radius", 1], ["Damage", 1]],
    'ObjectPickUpBehaviour': [["HealHP", 1], ["HealEnergy", 1]],
    'ObjectPossessBehaviour': [["PlaySoundOnLand", 5], ["OnLandSoundFile", 6], ["Decay", 5], ["MaxCharge", 1]],
    'ObjectStunBehaviour': [["Radius", 1]],
    'ObstacleTakeHitBehaviour': [["CanStun", 5], ["CanLunge", 5], ["CanKnockBack", 5]],
    'OnmorakiAI': [["EnergyRecovery", 1], ["Range", 1], ["AttackCD", 3]],
    'OnmorakiSpawnAI': [["SpawnInterval", 3], ["SpawnCapacity", 1]],
    'PhysicsComponent': [["Acceleration", 7], ["Velocity", 7], ["Gravity", 5]],
    'PickUpMovementBehaviour': [["OrbNumber", 1], ["FadeDuration", 3], ["TargetPos", 7], ["ReachTargetTime", 3], ["YRadius", 3], ["YRadiusRandom", 3], ["YRadiusDiff", 3]],
    'PlayerChaseBehaviour': [["Speed", 3]],
    'PlayerDragBehaviour': [["MinMouseDownTime", 3], ["DeactivateDistance", 3]],
    'PlayerMoveBehaviour': [["DoubleTapSpeedRequirement", 3], ["DashCost", 1], ["DashSpeed", 3], ["DashCD", 3]],
    'PlayerPossessBehaviour': [["IndicatorScale", 3], ["Duration", 3]],
    'PlayerSlashBehaviour': [["SlashJSON", 6], ["MinSlashDist", 3], ["SlashThickness", 3], ["FadeDuration", 3], ["RureridiFadeDuration", 3], ["DmgApplyAtAlpha", 3], ["SlashCD", 3], ["RureridiJSON", 6], ["MaxFocusSlash", 1]],
    'PlayerSlowTimeBehaviour': [["OrbFlyingDuration", 3], ["OrbFadeDuration", 3], ["BlackFadeDuration", 3], ["SlashPopFadeDuration", 3], ["SlashPopInterval", 3]],
    'ScrollingComponent': [["Order", 10]],
    'SlashStatComponent': [["MinDmg", 3], ["MaxDmg", 3], ["DmgPerDistance", 3], ["MinForce", 3], ["ForcePerDmg", 3], ["LungeForce", 1], ["KnockBackForce", 1]],
    'SpherePS': [["Name", 6], ["Texture", 6], ["Offset", 7], ["PlayOnAwake", 5], ["Duration", 3], ["Looping", 5], ["StartLifeTime", 3], ["StartSize", 3], ["EndSize", 3], ["StartRotation", 3], ["EndRotation", 3], ["StartSpeed", 3], ["EndSpeed", 3], ["TintValue", 3], ["StartTint", 8], ["EndTint", 8], ["MaxParticles", 1], ["EmissionRate", 1], ["Gravity", 5], ["Fade", 5], ["Radius", 3], ["ZIndex", 3], ["Velocity", 7]],
    'SpriteComponent': [["Texture", 6], ["ModelView", 9], ["ConstBuf", 7], ["UVDim", 7]],
    'TakeHitDirectionBehaviour': [["BlockUp", 5], ["BlockDown", 5], ["BlockDiagonal", 5], ["BlockHorizontal", 5], ["BlockRight", 5]],
    'TentacleAAI': [["IdleCycles", 1]],
    'TentacleBAI': [["IdleCycles", 1]],
    'TentacleMiniAI': [["IdleCycles", 1]],
    'TileMapComponent': [["CollisionMap", 11], ["TextureMap", 11], ["TileDim", 7], ["Column", 2], ["Row", 2], ["TexColumn", 2], ["TexRow", 2], ["Texture", 6]],
    'TransformComponent': [["Position", 8], ["Scale", 7], ["Angle", 3]],
    'TutorialMultiSignComponent': [["Interval", 3]],
    'TutorialSignComponent': [["ImageName", 6], ["Duration", 3]],
    'WanyudoAI': [["EnergyRecovery", 1], ["IdleDuration", 3], ["Range", 1], ["PatrolRadius", 1], ["KnockBackAngle", 3], ["KnockBackForce", 3], ["DropOrb", 5]],
    'ZuijinAI': [["EnergyRecovery", 1], ["IdleDuration", 3], ["JumpX", 1], ["JumpY", 1], ["Range", 1], ["MinRange", 1], ["DropOrb", 5]],
}

IDENTITY = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]
ZERO = {1: 0, 2: 0, 3: 0.0, 5: False, 6: "", 7: [0, 0], 8: [0, 0, 0], 9: IDENTITY, 10: [], 11: []}

# Collision layers: 1 player body, 2 ground and tile map, 4 enemies and
# destructibles, 8 player slash, 16 enemy attacks and projectiles, 32 triggers.
L_PLAYER, L_GROUND, L_ENEMY, L_SLASH, L_HAZARD, L_TRIGGER = 1, 2, 4, 8, 16, 32

T = "Resources/Textures/"
A = "Resources/Audio/"
# Depths (smaller is nearer): the tile map is drawn at 0.05 and the earth
# under it at GROUND_FILL_DEPTH; what rises out of the ground or the sea is
# drawn behind both, in front of the parallax backdrop (0.6 and beyond).
GROUND_FILL_DEPTH = 0.055
BEHIND_GROUND_DEPTH = 0.058
BOSS_TENTACLE_DEPTH = 0.0605
BOSS_BODY_DEPTH = 0.062


def comp(name, **values):
    """A component entry with every registered property; extra keys (shapes,
    animations, spawn lists) pass through unchanged."""
    entry = {"ComponentName": name}
    registered = PROPS.get(name, [])
    for key, kind in registered:
        entry[key] = values.pop(key) if key in values else ZERO[kind]
    entry.update(values)
    return entry


def mv(w, h, x=0.0, y=0.0, depth=0.03, parallax=1.0):
    return [w, 0, 0, x, 0, h, 0, y, 0, 0, parallax, depth, 0, 0, 0, 1]


def transform(x=0, y=0, z=0, sx=1, sy=1, angle=0):
    return comp("TransformComponent", Position=[x, y, z], Scale=[sx, sy], Angle=angle)


def sprite(tex, w, h, depth, x=0, y=0, parallax=1.0, uv=(0, 0), uvdim=(1, 1)):
    return comp("SpriteComponent", Texture=T + tex, ModelView=mv(w, h, x, y, depth, parallax),
                ConstBuf=list(uv), UVDim=list(uvdim))


def anim(name, start, end, fps=12, loop=True):
    return {"Name": name, "Start": start, "End": end, "FPS": fps, "Loop": loop}


def animsprite(tex, w, h, depth, cols, rows, anims, play, x=0, y=0, parallax=1.0):
    """anims name cells row by row in a grid of cols x rows; a packed sheet
    gets them where its layout stores them."""
    layout = packing.SHEETS.get(tex)
    if layout:
        assert cols == layout.grid_cols, tex
        anims = [(a[0], layout.cell(a[1]), layout.cell(a[2])) + tuple(a[3:]) for a in anims]
        cols, rows = layout.cols, layout.rows
    return comp("AnimationSpriteComponent", Texture=T + tex, ModelView=mv(w, h, x, y, depth, parallax),
                ConstBuf=[0, 0], UVDim=[1, 1], RowCol=[cols, rows], PlayLabel=play,
                Animations=[anim(*a) for a in anims])


def sheet_rows(names_counts, cols, fps=12, loops=()):
    """Animations of a sheet with one animation per row."""
    out = []
    for row, (name, count) in enumerate(names_counts):
        if name:
            out.append((name, row * cols, row * cols + count - 1, fps, name in loops))
    return out


def box(w, h, cx=0, cy=0):
    return {"Type": "box", "Center": [cx, cy], "Dimension": [w, h]}


def collider(shapes, index, collide, static=False, solid=(1, 1, 1, 1), autosplit=False):
    return comp("ColliderComponent", IsStatic=static, CollisionIndex=index, CollideWithVector=list(collide),
                CollisionOPCodeVector=list(solid), AutoSplit=autosplit, CollisionShapes=shapes)


def physics(gravity=True, vx=0, vy=0):
    return comp("PhysicsComponent", Acceleration=[0, 0], Velocity=[vx, vy], Gravity=gravity)


def stats(hp, energy=0, recovery=0, speed=0.0, damage=0, jump=0.0, death_sound=""):
    return comp("BaseStatComponent", Hitpoint=hp, Energy=energy, EnergyRecoveryRate=recovery, MoveSpeed=speed,
                Damage=damage, JumpSpeed=jump, PlaySoundOnDeath=bool(death_sound), OnDeathSoundFile=death_sound)


def particles(kind, name, tex, **v):
    base = dict(Name=name, Texture=T + "Particles/" + tex, Offset=[0, 0], PlayOnAwake=False, Duration=1.0,
                Looping=False, StartLifeTime=0.8, StartSize=24.0, EndSize=4.0, StartRotation=0.0, EndRotation=180.0,
                StartSpeed=200.0, EndSpeed=40.0, TintValue=1.0, StartTint=[255, 255, 255], EndTint=[255, 255, 255],
                MaxParticles=64, EmissionRate=40, Gravity=False, Fade=True, Radius=20.0, ZIndex=0.028,
                Velocity=[0, 0])
    if kind == "ConePS":
        base["Angle"] = 60.0
    base.update(v)
    return comp(kind, **base)


def prefab(name, tag, *components):
    return {"Name": name, "Tag": tag, "data": list(components)}


# ------------------------------------------------------------------ prefabs
BUTTON_ANIMS = [("idle", 0, 0, 12, True), ("hover", 1, 1, 12, True), ("pressed", 2, 2, 12, False)]


def button(name, tex, x, y, depth, action, tag="Default", w=360, h=96, parallax=0.0, sized=False):
    """A three-look button. `sized` puts the size in the transform's scale
    (a unit quad), for buttons whose scale the code animates in pixels."""
    size = transform(x, y, sx=w, sy=h) if sized else transform(x, y)
    if sized:
        w = h = 1
    return prefab(name, tag, size,
                  animsprite("UI/" + tex, w, h, depth, 1, 3, BUTTON_ANIMS, "idle", parallax=parallax),
                  comp("ButtonComponent", Hover=A + "Hover.wav", Idle="DoNothing", Release=action))


def screen(name, tex, w, h, depth, x=0, y=0, tag="Default"):
    """A picture fixed to the screen (no camera parallax)."""
    return prefab(name, tag, transform(x, y), sprite(tex, w, h, depth, parallax=0.0))


def effect(name, tex, cols, frames, size, depth=0.02, fps=20, label="play", w=None, h=None):
    w = w or size
    h = h or size
    # Between plays an effect rests on its last, faded-out frame: an effect
    # moved into place but not played (a tentacle's spark beside a counted
    # hit) shows nothing.
    return prefab(name, "Default", transform(),
                  animsprite("Effects/" + tex, w, h, depth, cols, 1, [("idle", frames - 1, frames - 1, fps, False),
                                                                    (label, 0, frames - 1, fps, False)], "idle"))


YORINE_ROWS = [("idle", 8), ("run", 8), ("jump", 4), ("fall", 4), ("dash", 4), ("slash", 6), ("hit", 4), ("dead", 8)]
# Her collider's height; her position is its middle.
PLAYER_HEIGHT = 150


def player_prefabs(p):
    cols = 8
    anims = [("idle", 0, 7, 10, True), ("walk", 8, 15, 14, True), ("run", 8, 15, 14, True), ("jump", 16, 19, 12, False),
             ("fall", 24, 27, 12, True), ("dash", 32, 35, 16, False), ("attack", 40, 45, 18, False),
             ("alert", 40, 42, 10, False), ("hit", 48, 51, 12, False), ("dead1", 56, 59, 10, False),
             ("dead", 56, 59, 10, False),  # played on every object whose hit points run out
             ("dead2", 60, 63, 8, False)]
    p["player"] = prefab(
        "Player", "Player", transform(0, 0, 0),
        animsprite("Player/YorineSpriteSheet.png", 192, 192, 0.025, cols, 8, anims, "idle", y=20),
        physics(True),
        collider([box(60, PLAYER_HEIGHT)], L_PLAYER, [L_GROUND, L_ENEMY, L_HAZARD, L_TRIGGER], autosplit=True),
        # Energy comes one point a soul orb into a gauge that is full at 9;
        # a focus takes 3 of it, a dash one.
        # Twelve hit points against hits of 1 to 3 (see enemy_prefabs): every
        # enemy kind matters and none kills her at once.
        stats(12, energy=9, recovery=5, speed=520.0, damage=0, jump=1250.0, death_sound=A + "YORINEDEATH.wav"),
        comp("PlayerMoveBehaviour", DoubleTapSpeedRequirement=0.25, DashCost=1, DashSpeed=1800.0, DashCD=0.6),
        comp("PlayerSlashBehaviour", SlashJSON="prefab/slash.json", MinSlashDist=60.0, SlashThickness=40.0,
             FadeDuration=0.25, RureridiFadeDuration=0.3, DmgApplyAtAlpha=0.6, SlashCD=0.15,
             RureridiJSON="prefab/rureridi.json", MaxFocusSlash=3),
        comp("PlayerSlowTimeBehaviour", OrbFlyingDuration=0.6, OrbFadeDuration=0.3, BlackFadeDuration=0.4,
             SlashPopFadeDuration=0.2, SlashPopInterval=0.15),
        comp("PlayerDragBehaviour", MinMouseDownTime=0.2, DeactivateDistance=400.0),
        comp("PlayerPossessBehaviour", IndicatorScale=1.2, Duration=3.0),
        comp("PlayerFinisherBehaviour"),
        comp("TakeHitBehaviour"),
        # the sparkle of a heal
        particles("ConePS", "heal", "Star.png", Duration=0.5, StartLifeTime=0.6, StartSize=28.0, EndSize=6.0,
                  StartSpeed=260.0, EndSpeed=30.0, StartTint=[170, 255, 170], EndTint=[90, 220, 120],
                  Angle=90.0, MaxParticles=40, EmissionRate=60, ZIndex=0.024, Velocity=[0, 40]))
    # The slash object is scaled to (stroke length, "SlashThickness"), so its
    # sprites are unit quads: a line one thickness high, an effect four.
    p["slash"] = prefab(
        "PlayerSlash", "Player_Slash", transform(),
        sprite("Effects/SlashLineHorizontal.png", 1, 1, 0.006),
        sprite("Effects/SlashLineVertical.png", 1, 1, 0.006),
        sprite("Effects/SlashLineDiagonal.png", 1, 1, 0.006),
        animsprite("Effects/Slash_EffectHorizontal.png", 1, 4, 0.007, 6, 1,
                   [("idle", 0, 0, 12, False), ("play", 0, 5, 24, False),
                    ("slashDmg", 0, 5, 24, False)], "idle"),
        animsprite("Effects/Slash_EffectVertical.png", 1, 4, 0.007, 6, 1,
                   [("idle", 0, 0, 12, False), ("play", 0, 5, 24, False),
                    ("slashDmg", 0, 5, 24, False)], "idle"),
        animsprite("Effects/Slash_EffectDiagonal.png", 1, 4, 0.007, 6, 1,
                   [("idle", 0, 0, 12, False), ("play", 0, 5, 24, False),
                    ("slashDmg", 0, 5, 24, False)], "idle"),
        collider([{"Type": "line", "Center": [0, 0], "Scale": 100.0, "Angle": 0.0},
                  {"Type": "line", "Center": [0, 0], "Scale": 100.0, "Angle": 0.0}], L_SLASH, [L_ENEMY]),
        comp("SlashStatComponent", MinDmg=5.0, MaxDmg=40.0, DmgPerDistance=0.05, MinForce=200.0, ForcePerDmg=20.0,
             LungeForce=600, KnockBackForce=500))
    # One sprite per stroke pose, in the slash code's pose order (horizontal,
    # up, diagonal, down): "start" shows her at the stroke's start, "release"
    # ends when she flies to its end, "attack" is the cut there. The slash code
    # places and flies her in screen coordinates, so her sprites are
    # screen-fixed.
    poses = []
    for row in (2, 3, 4, 3):
        poses.append(animsprite("Player/RureridiSpriteSheet.png", 192, 192, 0.008, 8, 8,
                                [("idle", 0, 7, 12, True), ("start", 8, 13, 24, False),
                                 ("release", row * 8, row * 8 + 1, 16, False),
                                 ("attack", row * 8, row * 8 + 3, 16, False)], "idle", parallax=0.0))
    p["rureridi"] = prefab("Rureridi", "Default", transform(), *poses,
                           particles("ConePS", "burst", "Spark.png", Duration=0.3, StartLifeTime=0.4,
                                     StartSize=30.0, EndSize=4.0, StartSpeed=420.0, EndSpeed=60.0,
                                     StartTint=[200, 230, 255], EndTint=[120, 160, 255], Angle=360.0,
                                     MaxParticles=48, EmissionRate=120, ZIndex=0.007))
    p["player_cursor"] = prefab("Cursor", "Default", transform(),
                                animsprite("UI/Cursor.png", 64, 64, 0.001, 4, 1,
                                           [("idle", 0, 0, 12, True), ("sword", 0, 3, 12, True),
                                            ("hover", 1, 1, 12, True)], "idle"))
    # Animated: the game state finds the in-game copy by that type and keeps
    # it hidden until the game-over menu.
    # Its picture is shifted so that the arrow's tip is the point it clicks.
    tip_dx, tip_dy = UI.pointer_offset()
    p["pause_cursor"] = prefab("PauseCursor", "Pause", transform(),
                               animsprite("UI/PauseCursor.png", UI.POINTER_SIZE, UI.POINTER_SIZE, 0.0005, 1, 1,
                                          [("idle", 0, 0, 12, True)], "idle", x=tip_dx, y=tip_dy, parallax=0.0))
    p["player_revive"] = prefab("Player Revive", "Default", transform(),
                                animsprite("Player/YorineReviveSpriteSheet.png", 192, 192, 0.024, 8, 1,
                                           [("idle", 0, 0, 12, False), ("revive", 0, 7, 10, False)], "idle", y=20))
    p["player_sigh"] = prefab("Player Sigh", "Default", transform(),
                              animsprite("Player/YorineFocusSpriteSheet.png", 192, 192, 0.024, 4, 2,
                                         [("idle", 4, 4, 12, False), ("sigh", 4, 7, 8, False)], "idle", y=20))
    p["player_focus"] = prefab("Player Focus", "Default", transform(),
                               animsprite("Player/YorineFocusSpriteSheet.png", 192, 192, 0.024, 4, 2,
                                          [("idle", 0, 3, 8, True), ("focus", 0, 3, 8, True)], "idle", y=20))
    p["player_damage_effect"] = effect("PlayerDamageEffect", "Splatter.png", 8, 8, 192, label="splatter")
    p["player_ambush"] = prefab("PlayerAmbush", "Default", transform(),
                                animsprite("UI/AmbushBanner.png", 800, 160, 0.004, 1, 6,
                                           [("idle", 0, 0, 12, False), ("alert", 0, 5, 12, False)], "idle",
                                           y=200, parallax=0.0))
    p["focus_mode_effect"] = screen("FocusModeEffect", "Effects/FocusVignette.png", 1920, 1080, 0.009)
    # The two faces of the finishing-move cut-in; the focus code finds them by
    # their sheets and plays "flash" on both.
    p["ulti_overlay"] = prefab("UltiOverlay", "Default", transform(),
                               animsprite("Player/YorineUltiFaceSpriteSheet.png", 640, 240, 0.0095, 4, 1,
                                          [("idle", 0, 0, 12, False), ("flash", 0, 3, 12, False)], "idle",
                                          y=200, parallax=0.0),
                               animsprite("Player/RureridiUltiFaceSpriteSheet.png", 640, 240, 0.0095, 4, 1,
                                          [("idle", 0, 0, 12, False), ("flash", 0, 3, 12, False)], "idle",
                                          y=-200, parallax=0.0))
    p["black_overlay"] = screen("BlackOverlay", "UI/Black.png", 1920, 1080, 0.0096)
    p["red_overlay"] = screen("RedOverlay", "UI/Red.png", 1920, 1080, 0.0096)
    p["ulti_flash_effect"] = prefab("UltiFlash", "Default", transform(),
                                    animsprite("Effects/Flash.png", 1920, 1080, 0.0094, 6, 1,
                                               [("idle", 5, 5, 12, False), ("flash", 0, 5, 20, False)], "idle",
                                               parallax=0.0))
    # Placed on the lit strokes, which the focus code holds in screen
    # coordinates while they light: screen-fixed.
    p["rureridi_flash"] = prefab("RureridiFlash", "Default", transform(),
                                 animsprite("Player/RureridiSpriteSheet.png", 192, 192, 0.008, 8, 8,
                                            [("idle", 40, 40, 12, False), ("flash", 40, 45, 16, False)]
                                            # one flash a stroke direction, as the focus code plays them
                                            + [(d, 40, 45, 16, False) for d in ("left", "up", "down", "diagonal")],
                                            "idle", parallax=0.0))
    # The focus code stands these where the heroine is (and her partner above
    # her) while her own sprite is hidden: world sprites of her focus pose and
    # of the partner, not the screen-fixed face cut-ins.
    for name in ("ulti_yorine_throw", "ulti_yorine_idle"):
        p[name] = prefab(name, "Default", transform(),
                         animsprite("Player/YorineFocusSpriteSheet.png", 192, 192, 0.0093, 4, 2,
                                    [("idle", 0, 3, 8, True), ("throw", 0, 3, 12, False)], "idle", y=20))
    for name in ("ulti_rureridi_catch", "ulti_rureridi_idle", "ulti_rureridi_end"):
        p[name] = prefab(name, "Default", transform(),
                         animsprite("Player/RureridiSpriteSheet.png", 192, 192, 0.0093, 8, 8,
                                    [("idle", 0, 7, 12, True), ("catch", 8, 13, 18, False),
                                     ("end", 40, 45, 16, False)], "idle"))
    # A focus orb is only shown: the focus code flies it, spends it and stops
    # its trail; nothing collects it. It flies in screen coordinates (its
    # trail is offset by the camera), so its sprite is screen-fixed.
    p["ulti_orb"] = prefab("UltiOrb", "Default", transform(),
                           animsprite("Effects/SoulOrb.png", 96, 96, 0.02, 8, 1, [("idle", 0, 7, 12, True)], "idle",
                                      parallax=0.0),
                           particles("SpherePS", "trail", "SoftDot.png", PlayOnAwake=True, Looping=True,
                                     StartLifeTime=0.4, StartSize=20.0, EndSize=2.0, StartSpeed=30.0,
                                     EndSpeed=0.0, StartTint=[170, 230, 255], EndTint=[90, 140, 255],
                                     MaxParticles=40, EmissionRate=50, ZIndex=0.021))


KAPPA_ROWS = [("idle", 6), ("walk", 8), ("alert", 4), ("attack", 6), ("hit", 4), ("dead", 6), ("jump", 6),
              ("stun", 4)]


def kappa_anims(first="idle"):
    c = 8
    a = sheet_rows(KAPPA_ROWS, c, 12, loops=("idle", "walk", "stun"))
    a += [("run", 8, 15, 18, True), ("emerge", 48, 53, 12, False), ("land", 53, 53, 12, False),
          ("drawback", 24, 26, 12, False), ("recover", 27, 29, 12, False), ("hide", 16, 19, 12, False)]
    return a


def death_burst(tint, size=30.0):
    """The burst an enemy's death starts (its first cone system)."""
    return particles("ConePS", "death", "Spark.png", Duration=0.4, StartLifeTime=0.7, StartSize=size,
                     EndSize=4.0, StartSpeed=520.0, EndSpeed=40.0, StartTint=tint, EndTint=[60, 40, 70],
                     Angle=360.0, MaxParticles=60, EmissionRate=150, ZIndex=0.0285)


def focus_glow(radius=70.0, offset=(0, 40)):
    """The glow an enemy wears while focus mode holds its time (its second system)."""
    return particles("SpherePS", "focus", "SoftDot.png", Offset=list(offset), Looping=True, Duration=1.0,
                     StartLifeTime=0.6, StartSize=34.0, EndSize=6.0, StartSpeed=40.0, EndSpeed=0.0,
                     StartTint=[150, 200, 255], EndTint=[70, 90, 220], Radius=radius, MaxParticles=40,
                     EmissionRate=40, ZIndex=0.0295)


def enemy_prefabs(p):
    # The heroine has 12 hit points. The code deals 1 for a spear, an arrow,
    # a fireball or a tentacle and 2 for a boss orb; the imps and the fire
    # bird strike for 2 (six strikes kill), the wheel and the guardian, the
    # heavy hitters, for 3 (four kill). A health orb gives back 4.
    common = lambda hp, dmg, speed: stats(hp, energy=100, recovery=5, speed=speed, damage=dmg, jump=900.0)

    # The Kappas carry their size in the transform's scale (the block spark
    # sits a sixth of it from the centre), so their sprites are unit quads.
    # One stroke costs one hit point: a melee Kappa falls to three.
    def kappa(name, sheet, first, hp, dmg, speed, ai, blocks):
        return prefab(
            name, "Enemy", transform(sx=192, sy=192),
            animsprite("Enemies/" + sheet, 1, 1, 0.03, 8, 8, kappa_anims(), first, y=20 / 192),
            physics(True), collider([box(90, 140)], L_ENEMY, [L_GROUND, L_SLASH, L_PLAYER]),
            common(hp, dmg, speed), ai,
            comp("TakeHitDirectionBehaviour", **blocks),
            death_burst([120, 220, 140]), focus_glow())

    no_block = dict(BlockUp=False, BlockDown=False, BlockDiagonal=False, BlockHorizontal=False, BlockRight=False)
    kinds = {
        "kappa_melee": ("KappaMelee", "KappaMeleeSpriteSheet.png", 3, 2, 260.0,
                        comp("KappaMeleeAI", EnergyRecovery=5, PatrolRadius=300, SightRange=700, AttackRange=160,
                             AttackDuration=0.5, DropOrb=True), no_block),
        "kappa_shield": ("KappaShield", "KappaShieldSpriteSheet.png", 3, 2, 200.0,
                         comp("KappaShieldAI", EnergyRecovery=5, SightRange=900, ShotSpeed=700),
                         dict(no_block, BlockHorizontal=True)),
        # the pot helmet turns blows from above
        "kappa_helmet": ("KappaHelmet", "KappaHelmetSpriteSheet.png", 4, 2, 240.0,
                         comp("KappaHelmetAI", EnergyRecovery=5, AttackRange=180), dict(no_block, BlockUp=True)),
    }
    for key, (name, sheet, hp, dmg, speed, ai, blocks) in kinds.items():
        # waiting under water until a spawn trigger or an ambush wave calls it up
        p[key] = kappa(name, sheet, "idle", hp, dmg, speed, ai, blocks)
        # standing up by itself when it is made (spawn points, placed in a level)
        p[key + "_emerge"] = kappa(name, sheet, "emerge", hp, dmg, speed, ai, blocks)
    oni = [("idle", 0, 7, 12, True), ("fly", 0, 7, 12, True), ("alert", 8, 11, 12, False),
           ("charge", 16, 21, 12, False), ("attack", 24, 29, 14, False), ("hit", 32, 35, 12, False),
           ("stun", 32, 35, 12, True), ("dead", 40, 45, 12, False)]
    # The second sprite is its flame aura, which fades out as it dies.
    p["onmoraki"] = prefab(
        "Onmoraki", "Enemy", transform(),
        animsprite("Enemies/OnmorakiSpriteSheet.png", 224, 224, 0.03, 8, 6, oni, "idle"),
        animsprite("Effects/Fire.png", 128, 192, 0.0305, 8, 1, [("idle", 0, 7, 14, True)], "idle", y=20),
        physics(False), collider([box(140, 100)], L_ENEMY, [L_SLASH, L_PLAYER]),
        common(3, 2, 220.0),
        comp("OnmorakiAI", EnergyRecovery=5, Range=800, AttackCD=2.5),
        comp("TakeHitBehaviour"),
        death_burst([255, 170, 60]), focus_glow(offset=(0, 0)))
    p["onmoraki_nest"] = prefab("OnmorakiNest", "Default", transform(),
                                comp("OnmorakiSpawnAI", SpawnInterval=6.0, SpawnCapacity=2))
    wheel = [("walk", 0, 7, 14, True), ("idle", 0, 7, 10, True), ("spin", 8, 15, 20, True),
             ("attack", 16, 23, 20, True), ("stun", 24, 27, 10, True), ("dead", 24, 27, 10, False)]
    # The wheel's size is its transform's scale: its attack takes a player
    # within half of it in height. Behind it four flame trails, set off to
    # the side it rolls away from.
    trails = [particles("SpherePS", "trail%d" % k, "SoftDot.png", PlayOnAwake=True, Looping=True, Duration=1.0,
                        Offset=[50 + 22 * k, 30 + 18 * (k % 2)], StartLifeTime=0.35 + 0.05 * k,
                        StartSize=34.0 - 5 * k, EndSize=4.0, StartSpeed=40.0, EndSpeed=0.0,
                        StartTint=[255, 200 - 30 * k, 80], EndTint=[200, 40, 20], Radius=18.0, MaxParticles=30,
                        EmissionRate=40, ZIndex=0.0312)
              for k in range(4)]
    p["wanyudo"] = prefab(
        "Wanyudo", "Enemy", transform(sx=224, sy=224),
        animsprite("Enemies/WanyudoSpriteSheet1.png", 1, 1, 0.03, 8, 4, wheel, "walk", y=40 / 224),
        # The flames' cells are 360 around the same wheel: larger by as much.
        animsprite("Enemies/WanyudoSpriteSheet2.png", 360 / 224, 360 / 224, 0.031, 8, 4, wheel, "walk", y=40 / 224),
        physics(True), collider([box(150, 150, 0, 20)], L_ENEMY, [L_GROUND, L_SLASH, L_PLAYER]),
        common(8, 3, 300.0),
        comp("WanyudoAI", EnergyRecovery=5, IdleDuration=1.5, Range=650, PatrolRadius=300, KnockBackAngle=45.0,
             KnockBackForce=900.0, DropOrb=True),
        comp("TakeHitBehaviour"),
        death_burst([255, 150, 50], 40.0), focus_glow(90.0), *trails)
    zrows = [("idle", 6), ("walk", 8), ("alert", 4), ("attack", 6), ("throw", 6), ("hit", 4), ("dead", 6)]
    za = sheet_rows(zrows, 8, 12, loops=("idle", "walk"))
    za += [("jumpup", 24, 26, 12, False), ("jumpdown", 27, 29, 12, False), ("attackjumpup", 32, 34, 12, False),
           ("attackjumpdown", 35, 37, 12, False), ("stun", 40, 43, 10, True)]
    # The archer rings off slashes as an obstacle and is hurt by the plain
    # take-hit: the toughest regular enemy, a dozen strokes.
    p["zuijin"] = prefab(
        "Zuijin", "Enemy", transform(),
        animsprite("Enemies/ZuijinSpriteSheet.png", 256, 256, 0.03, 8, 7, za, "idle", y=50),
        physics(True), collider([box(110, 190)], L_ENEMY, [L_GROUND, L_SLASH, L_PLAYER]),
        common(12, 3, 220.0),
        comp("ZuijinAI", EnergyRecovery=5, IdleDuration=1.2, JumpX=500, JumpY=900, Range=900, MinRange=250,
             DropOrb=True),
        comp("ObstacleTakeHitBehaviour", CanStun=True, CanLunge=False, CanKnockBack=False),
        comp("TakeHitBehaviour"),
        death_burst([230, 200, 120], 36.0))
    # The archer's arrow falls (its aim allows for gravity); the spear and
    # the fireball fly straight at where the heroine stood.
    proj = lambda name, tex, w, h, cols, beh, gravity, *extra: prefab(
        name, "Enemy", transform(),
        animsprite("Enemies/" + tex, w, h, 0.029, cols, 1, [("idle", 0, cols - 1, 12, True),
                                                           ("dead", 0, cols - 1, 24, False)], "idle"),
        physics(gravity), collider([box(w * 0.6, h * 0.6)], L_HAZARD, [L_PLAYER, L_GROUND]),
        stats(1, damage=1), comp(beh), *extra)
    p["spear"] = proj("Spear", "Spear.png", 160, 24, 1, "ArrowBehaviour", False)
    p["arrow"] = proj("Arrow", "Arrow.png", 96, 16, 1, "ArrowBehaviour", True)
    p["fireball"] = proj("Fireball", "Fireball.png", 96, 96, 4, "FireBallBehaviour", False,
                         particles("ConePS", "burst", "Spark.png", Duration=0.3, StartLifeTime=0.5, StartSize=36.0,
                                   EndSize=4.0, StartSpeed=380.0, EndSpeed=30.0, StartTint=[255, 220, 120],
                                   EndTint=[200, 40, 20], Angle=360.0, MaxParticles=40, EmissionRate=120,
                                   ZIndex=0.0285))
    p["fire"] = prefab("Fire", "Default", transform(),
                       animsprite("Effects/Fire.png", 128, 192, 0.029, 8, 1,
                                  [("idle", 0, 7, 14, True), ("dead", 0, 7, 24, False)], "idle", y=40),
                       collider([box(90, 150, 0, 40)], L_HAZARD, [L_PLAYER, L_ENEMY]),
                       comp("FireBehaviour", Interval=1, Ticks=4, Damage=1),
                       particles("ConePS", "embers", "Spark.png", PlayOnAwake=True, Looping=True, Duration=1.0,
                                 Offset=[0, 40], StartLifeTime=0.9, StartSize=14.0, EndSize=2.0, StartSpeed=140.0,
                                 EndSpeed=20.0, StartTint=[255, 210, 120], EndTint=[220, 60, 20], Angle=40.0,
                                 MaxParticles=30, EmissionRate=18, ZIndex=0.0285, Velocity=[0, 60]))
    p["stun_effect"] = prefab("StunEffect", "Default", transform(),
                              animsprite("Effects/StunStars.png", 128, 128, 0.028, 8, 1,
                                         [("idle", 0, 7, 14, True)], "idle", y=110))
    p["enemy_death_effect"] = effect("EnemyDeathEffect", "Splatter.png", 8, 8, 256, label="splatter")
    p["enemy_damage_effect"] = effect("EnemyDamageEffect", "Splatter.png", 8, 8, 160, label="splatter")
    p["slash_effect"] = effect("SlashEffect", "Slash_EffectHorizontal.png", 6, 6, 256, label="slash")
    p["block_effect"] = effect("BlockEffect", "BlockSparks.png", 6, 6, 192, label="spark")
    p["splash_effect"] = effect("SplashEffect", "WaterSplash.png", 8, 8, 256, label="splash")
    # A soul orb waits where its enemy fell; touched, it fades and sends its
    # flying orbs to the energy gauge of the HUD (view coordinates), which
    # grant the energy when they arrive.
    orb_frames = [{"Name": "idle", "Loop": True,
                   "AnimationData": frames(8, 96, 96, 768, 96, list(range(8)), 12)}]
    p["soul_orb"] = prefab(
        "SoulOrb", "Default", transform(),
        complex_sprite("Effects/SoulOrb.png", 96, 96, 0.02, orb_frames, "idle", 0, []),
        particles("SpherePS", "sparkle", "Star.png", PlayOnAwake=True, Looping=True, Duration=1.0,
                  StartLifeTime=0.7, StartSize=18.0, EndSize=2.0, StartSpeed=50.0, EndSpeed=10.0,
                  StartTint=[170, 240, 255], EndTint=[90, 150, 255], Radius=30.0, MaxParticles=30,
                  EmissionRate=20, ZIndex=0.0205),
        physics(False),
        collider([box(70, 70)], L_TRIGGER, [L_PLAYER]),
        comp("ObjectPickUpBehaviour", HealHP=0, HealEnergy=1),
        comp("PickUpMovementBehaviour", OrbNumber=4, FadeDuration=0.3, TargetPos=[-580, 410],
             ReachTargetTime=0.8, YRadius=120.0, YRadiusRandom=120.0, YRadiusDiff=20.0))
    # Drawn in view space (no parallax); it only flies and fades.
    p["flying_orb"] = prefab(
        "FlyingOrb", "Default", transform(),
        sprite("Effects/SoulOrb.png", 48, 48, 0.0044, parallax=0.0, uvdim=(1 / 8, 1)),
        particles("SpherePS", "trail", "SoftDot.png", PlayOnAwake=True, Looping=True, Duration=1.0,
                  StartLifeTime=0.3, StartSize=16.0, EndSize=2.0, StartSpeed=20.0, EndSpeed=0.0,
                  StartTint=[170, 230, 255], EndTint=[90, 140, 255], Radius=6.0, MaxParticles=30,
                  EmissionRate=50, ZIndex=0.0045))
    # Dropped by a lantern: flies up in a fan, falls and rests on the ground.
    p["health_orb"] = prefab(
        "HealthOrb", "Default", transform(),
        animsprite("Effects/HealthOrb.png", 96, 96, 0.02, 8, 1, [("idle", 0, 7, 12, True)], "idle"),
        physics(True),
        collider([box(60, 60)], L_TRIGGER, [L_PLAYER, L_GROUND]),
        comp("ObjectPickUpBehaviour", HealHP=4, HealEnergy=0))
    p["ambush_smoke"] = prefab("AmbushSmoke", "Default", transform(),
                               animsprite("Effects/Smoke.png", 256, 256, 0.027, 8, 1,
                                          [("idle", 0, 7, 14, False)], "idle", y=60),
                               particles("ConePS", "smoke", "Smoke.png", PlayOnAwake=True, Duration=0.8,
                                         StartSize=60.0, EndSize=120.0, StartSpeed=120.0, EndSpeed=10.0,
                                         StartTint=[200, 200, 210], EndTint=[120, 120, 130], Angle=90.0,
                                         MaxParticles=32, EmissionRate=30))


def frames(cols, cell_w, cell_h, tex_w, tex_h, cells, fps=6, shapes=None):
    """Frames of a ComplexSpriteComponent animation from sheet cells."""
    return frames_at([((c % cols) * cell_w, (c // cols) * cell_h) for c in cells], cell_w, cell_h, tex_w, tex_h,
                     fps, shapes)


def packed_frames(tex, grid_cells, fps=6, shapes=None):
    """Frames of a packed sheet, its cells named row by row as painted."""
    L = packing.SHEETS[tex]
    return frames_at([L.origin(L.cell(c)) for c in grid_cells], L.cw, L.ch, L.w, L.h, fps, shapes)


def frames_at(origins, cell_w, cell_h, tex_w, tex_h, fps, shapes):
    out = []
    for n, (x, y) in enumerate(origins):
        u, v = x / tex_w, y / tex_h
        out.append({"Frame": n, "UVMin": [u, v], "UVMax": [u + cell_w / tex_w, v + cell_h / tex_h],
                    "FPS": fps, "CollisionShapes": shapes or []})
    return out


def complex_sprite(tex, w, h, depth, anims, play, index, collide, y=0):
    c = comp("ComplexSpriteComponent", Texture=T + tex, PlayLabel=play, IsStatic=False, CollisionIndex=index,
             CollisionWithVector=collide, CollisionOPCodeVector=[1, 1, 1, 1], ModelView=mv(w, h, 0, y, depth))
    c["Animations"] = anims
    return c


def tentacle_reach(length, width, curl, wave, seed, spike=False):
    """The box round a tentacle drawn from the bottom middle of its 256 x 640
    cell (the path of the art's tentacle painter), in sprite units."""
    xs, ys, ang, x, y = [0.0], [0.0], 180.0, 0.0, 0.0
    for k in range(24):
        u = k / 24
        ang += curl * (u * 1.6) + wave * math.sin(u * 6 + seed)
        x, y = x + math.sin(ang * math.pi / 180) * length / 24, y - math.cos(ang * math.pi / 180) * length / 24
        xs.append(x)
        ys.append(y)
    top = min(640, max(ys) + (50 if spike else 0))  # the cell clips what reaches further
    half = max(max(abs(v) for v in xs) + width * 0.4, width * 0.8)
    return box(round(2 * half), round(top), 0, round(-320 + top / 2))


def tentacle_frames(tex, cells, fps, shape_of, n, width, spike):
    """Frames of one tentacle animation, each with the box of its own pose;
    `shape_of(t)` gives the pose (curl, wave, length) as the art draws it."""
    out = packed_frames(tex, cells, fps)
    for i, f in enumerate(out):
        t = i / max(1, n - 1)
        curl, wave, ln = shape_of(t)
        f["CollisionShapes"] = [tentacle_reach(ln, width, curl, wave, t * 3, spike)]
    return out


def sway(amp, ln=560):
    return lambda t: (amp * math.sin(t * 2 * math.pi), 3, ln)


def boss_prefabs(p):
    # The body cell is drawn at twice its size; the box covers the body's
    # ellipse as drawn in each frame (the emerge frames draw it lower).
    def body_box(dy=0):
        return [box(720, 600, 0, -12 - 2 * dy)]
    body = [{"Name": n, "Loop": loop, "AnimationData": [
                dict(f, CollisionShapes=body_box(d)) for f, d in zip(
                    frames(4, 512, 448, 2048, 1792, cells, 8), dys)]}
            for n, loop, cells, dys in (
                ("idle", True, [0, 1, 2, 3], [0] * 4), ("emerge", False, [4, 5, 6, 7], [200, 150, 100, 50]),
                ("submerge", False, [7, 6, 5, 4], [50, 100, 150, 200]), ("attack", False, [8, 9, 10, 11], [0] * 4),
                ("hit", False, [12, 13], [0, 0]), ("shudder", True, [12, 13], [0, 0]),
                ("dead", False, [14, 15], [0, 60]))]
    # Before the fight the body lies deep under the sea ("FarTransitStartY")
    # and only reaches the shore with a low strip at the heroine's feet,
    # right of the arena's middle: walking in touches it and starts the fight.
    deep = BOSS_WATER_Y - 952
    touch = [box(140, 80, 160, BOSS_FLOOR_Y + 10 - deep)]
    body.insert(1, {"Name": "hide", "Loop": False, "AnimationData": frames(4, 512, 448, 2048, 1792, [4], 8, touch)})
    # Depths, back to front: the body, its tentacles, the four wave layers,
    # then the ground (tiles 0.05, the earth below them 0.055) with the
    # heroine on it: the boss rises out of the surf behind the sand.
    p["akkorokamui"] = prefab(
        "Akkorokamui", "Enemy", transform(0, 0, 0),
        complex_sprite("Boss/AkkorokamuiBodySpriteSheet.png", 1024, 896, BOSS_BODY_DEPTH, body, "hide", L_ENEMY,
                       [L_SLASH, L_PLAYER]),
        # the death: hidden until the AI plays "shudder" on it
        animsprite("Boss/AkkorokamuiBodySpriteSheet.png", 1024, 896, BOSS_BODY_DEPTH - 0.0001, 4, 4,
                   [("idle", 14, 14, 8, False), ("shudder", 12, 15, 8, False)], "idle"),
        physics(False),
        # The fight is carried by the shared pools; the body's own hit points
        # only have to outlast them (at 0 it would play its death and go).
        stats(9999, damage=20),
        # Heights are world y (the level places the boss at y 0): on the
        # near track the face comes up above the risen surf, on the far track
        # only the dome shows above it; both tracks and the hidden tentacles
        # start below the view. Speeds are per update.
        comp("AkkorokamuiAI", NearTransitStartY=deep, NearTransitEndY=BOSS_WATER_Y + 10,
             FarTransitStartY=deep, FarTransitEndY=BOSS_WATER_Y - 252, TransitSpeed=15,
             TentacleStartY=BOSS_WATER_Y - 832, TentacleEndY=BOSS_WATER_Y + 128, TentacleSpeed=25,
             TentacleHP1=8, TentacleHP2=10, TentacleHP3=10, MainBodyHP=30),
        comp("BossTakeHitBehaviour", BlockUp=False, BlockDown=False, BlockDiagonal=False, BlockHorizontal=False,
             BlockRight=False))
    # A sheet collides only in the animations it is shown with: hidden sheets
    # rest on "idle", which has no box. The idle and recover sheets take the
    # slashes (counted by the tentacle AI, judged in pairs by the boss); the
    # attack sheet alone hurts the heroine, with the reach of its pose.
    for letter in "AB":
        spike = letter == "A"

        def sheet(tex, rows):
            cols = packing.SHEETS[tex].grid_cols
            out = [{"Name": "idle", "Loop": True, "AnimationData": packed_frames(tex, [0, 1, 2, 3], 8)}]
            for row, (name, n, fps, shape_of) in enumerate(rows, start=1):
                cells = list(range(row * cols, row * cols + n))
                out.append({"Name": name, "Loop": name == "idleloop",
                            "AnimationData": tentacle_frames(tex, cells, fps, shape_of, n, 70, spike)})
            return out

        def idle(tex, e):
            return sheet(tex, [("idleloop", 6, 8, sway(4 + e)), ("idling", 6, 8, sway(6 + e))])
        attack_tex, recover_tex = "Boss/Tentacle%sAttackSS.png" % letter, "Boss/Tentacle%sRecoverSS.png" % letter
        if letter == "A":
            attack = sheet(attack_tex, [("drawback", 6, 6, lambda t: (-14 * t, 2, 560 - 120 * t)),
                                        ("attack", 6, 4, lambda t: (10 * (1 - t), 0, 440 + 190 * t))])
        else:
            attack = sheet(attack_tex, [("attack", 8, 5, lambda t: (22 * math.sin(t * math.pi), 1,
                                                                   560 - 200 * math.sin(t * math.pi)))])
        recover = sheet(recover_tex, [("recover", 6, 6, lambda t: (8 * (1 - t), 3, 420 + 140 * t))])
        idle_tex = ["Boss/Tentacle%sIdleE%d.png" % (letter, e) for e in (1, 2, 3)]
        p["tentacle_" + letter.lower()] = prefab(
            "Tentacle" + letter, "Enemy", transform(),
            *[complex_sprite(idle_tex[e - 1], 256, 640, BOSS_TENTACLE_DEPTH, idle(idle_tex[e - 1], e),
                             "idle", L_ENEMY, [L_SLASH]) for e in (1, 2, 3)],
            complex_sprite(attack_tex, 256, 640, BOSS_TENTACLE_DEPTH, attack, "idle",
                           L_HAZARD, [L_PLAYER]),
            complex_sprite(recover_tex, 256, 640, BOSS_TENTACLE_DEPTH, recover, "idle",
                           L_ENEMY, [L_SLASH]),
            physics(False),
            # Only for the red blink of a counted pair hit; nothing takes
            # these hit points: slashes go to the tentacle AI's count.
            stats(1),
            comp("Tentacle%sAI" % letter, IdleCycles=3))
    # The mini pair stands behind the ground, the earth under the tiles too,
    # so that lowered it hides in the shore and raised it stands on it.
    def mini_sheet(tex, rows):
        out = [{"Name": "idle", "Loop": True, "AnimationData": packed_frames(tex, [0, 1, 2, 3], 8)}]
        for row, (name, loop, shape_of) in enumerate(rows, start=1):
            out.append({"Name": name, "Loop": loop, "AnimationData": tentacle_frames(
                tex, list(range(row * 6, row * 6 + 6)), 8 if name.startswith("idl") else 6, shape_of, 6, 44,
                False)})
        # the sheet leaves out the empty rows above the reach: a shorter quad,
        # its foot where the full cell's was
        L = packing.SHEETS[tex]
        return complex_sprite(tex, L.cw, L.ch, BEHIND_GROUND_DEPTH, out, "idle", L_ENEMY, [L_SLASH, L_PLAYER],
                              y=-L.top // 2)
    p["tentacle_mini"] = prefab(
        "TentacleMini", "Enemy", transform(),
        mini_sheet("Boss/MiniTentacleAIdleSS.png", [("idleloop", True, sway(6, 380)),
                                                         ("idling", False, sway(9, 380))]),
        mini_sheet("Boss/MiniTentacleAAttackSS.png",
                   [("drawback", False, lambda t: (-12 * t, 2, 380 - 80 * t)),
                    ("attack", False, lambda t: (12 * (1 - t), 0, 300 + 160 * t)),
                    ("recover", False, lambda t: (6 * (1 - t), 3, 300 + 80 * t))]),
        mini_sheet("Boss/MiniTentacleAEmergeSS.png", [("emerge", False, lambda t: (4, 3, 40 + 340 * t)),
                                                           ("submerge", False, lambda t: (4, 3, 380 - 340 * t))]),
        physics(False),
        stats(3, damage=1),
        comp("TakeHitDirectionBehaviour", BlockUp=False, BlockDown=False, BlockDiagonal=False,
             BlockHorizontal=False, BlockRight=False),
        particles("ConePS", "death", "Spark.png", Offset=[0, 0], Duration=0.4, StartTint=[200, 160, 230],
                  EndTint=[90, 60, 120], MaxParticles=40, EmissionRate=80, Angle=90.0),
        comp("TentacleMiniAI", IdleCycles=2))
    # Enemy-tagged: the AI manager gives only enemies their target. "MinY" is
    # both the pair's offset at placement and their lowered height, so the
    # controller stands at y 0; its death burst shows on the shore.
    p["akkorokamui_mini"] = prefab("AkkorokamuiMini", "Enemy", transform(),
                                   physics(False), stats(1),
                                   particles("ConePS", "death", "Spark.png", Offset=[0, BOSS_FLOOR_Y + 100], Duration=0.6,
                                             StartTint=[200, 160, 230], EndTint=[90, 60, 120], MaxParticles=60,
                                             EmissionRate=100, Angle=90.0),
                                   comp("AkkorokamuiMiniAI", MinY=BOSS_FLOOR_Y - 100, MaxY=BOSS_FLOOR_Y + 290))
    p["akkorokamui_orb"] = prefab(
        "AkkorokamuiOrb", "Enemy", transform(),
        animsprite("Boss/AkkorokamuiOrb.png", 128, 256, 0.028, 4, 2,
                   [("idle", 0, 3, 12, True), ("spawn", 0, 3, 12, False), ("attack", 0, 3, 16, True),
                    ("explode", 4, 7, 14, False)], "idle", y=-64),
        # dropped from above the arena, it falls onto its aim marker
        physics(True, vy=-200), collider([box(80, 80)], L_HAZARD, [L_PLAYER, L_SLASH, L_TRIGGER]),
        # the burst where it lands
        particles("SpherePS", "burst", "SoftDot.png", Duration=0.3, StartLifeTime=0.5, StartSize=30.0, EndSize=6.0,
                  StartSpeed=260.0, EndSpeed=40.0, StartTint=[200, 120, 255], EndTint=[120, 60, 200],
                  MaxParticles=40, EmissionRate=90),
        stats(1, damage=2), comp("AkkorokamuiOrbAI"))
    p["akkorokamui_aim"] = prefab("AkkorokamuiAim", "Default", transform(),
                                  animsprite("Boss/AkkorokamuiAim.png", 160, 160, 0.028, 1, 1,
                                             [("idle", 0, 0, 12, True)], "idle"),
                                  collider([box(120, 60)], L_TRIGGER, [L_HAZARD], static=True),
                                  comp("AkkorokamuiAimAI"))
    # A launch flies off as soon as its short "spawn" ends, playing "attack",
    # and lives two seconds from then.
    p["akkorokamui_launch"] = prefab("AkkorokamuiLaunch", "Default", transform(),
                                     animsprite("Boss/AkkorokamuiOrb.png", 128, 256, 0.028, 4, 2,
                                                [("idle", 0, 0, 12, False), ("spawn", 0, 0, 24, False),
                                                 ("attack", 0, 3, 16, True)], "spawn", y=-64),
                                     physics(False),
                                     comp("AkkorokamuiLaunchAI"))
    p["water_ps"] = prefab("WaterPS", "Default", transform(),
                           particles("SpherePS", "water", "Droplet.png", PlayOnAwake=False, Duration=0.6,
                                     StartTint=[180, 220, 255], EndTint=[120, 170, 230], Gravity=True,
                                     StartSpeed=500.0, EndSpeed=100.0, MaxParticles=80, EmissionRate=120))
    for k, letter in enumerate("abcd"):
        p["sea_waves_" + letter] = prefab(
            "SeaWaves" + letter.upper(), "Background", transform(0, -300 - 60 * k, 0),
            # the crest 20 above the object, the water 380 below it
            animsprite("Seaside/SeaWaves.png", 2048, 400, 0.0595 - 0.0005 * k, 1, 4,
                       [("idle", (k % 4), 3, 6, True)], "idle", y=-120),
            comp("ScrollingComponent", Order=[0, 0, 0, 0, 0, 0]))
    # In the AI's order: tentacle frame and bar, then body frame and bar;
    # both below the top letterbox bar. Each bar lies in its frame's slot
    # right of the frame's name.
    p["hud_boss"] = prefab("HUD Boss", "HUD", transform(0, 400),
                           sprite("UI/BossHudFrameTentacles.png", 520, 56, 0.0045, parallax=0.0),
                           sprite("UI/BossHealthBar.png", 320, 32, 0.004, x=80, parallax=0.0),
                           sprite("UI/BossHudFrame.png", 520, 56, 0.0045, y=-64, parallax=0.0),
                           sprite("UI/BossBodyBar.png", 320, 32, 0.004, x=80, y=-64, parallax=0.0))
    # Barricade cinematic of the arena events: the camera event smashes the
    # walls from the emerge animation's twentieth frame, so it rises straight
    # (eight frames), coils back and strikes on frame 20, and rests there.
    rise_coil_strike = [8] * 8 + [9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15]
    smash_tex = "Boss/TentacleBAttackSS.png"
    smash = [{"Name": "idle", "Loop": True, "AnimationData": packed_frames(smash_tex, [0, 1, 2, 3], 8)},
             {"Name": "TENTACLEEMERGE", "Loop": False,
              "AnimationData": packed_frames(smash_tex, rise_coil_strike, 12)}]
    # It rises from behind the ground: drawn behind the tiles and the earth
    # below them, its cut-off base never shows in front of the dirt.
    p["tentacle_emerge_smash"] = prefab(
        "TentacleEmergeSmash", "Default", transform(0, -2000),
        complex_sprite(smash_tex, 256, 640, BEHIND_GROUND_DEPTH, smash, "idle", 0, []))


def world_prefabs(p):
    # A revive puts her at the lantern's position, so the lantern stands where
    # her middle is when she stands on the floor; its picture reaches down to
    # the floor from there.
    p["checkpoint"] = prefab("CheckpointLantern", "Default", transform(0, 0, 0),
                             animsprite("Stage/Checkpoint.png", 128, 192, 0.036, 4, 1,
                                        [("idle", 0, 0, 12, False), ("light", 1, 3, 8, True)], "idle",
                                        y=96 - PLAYER_HEIGHT // 2))
    p["level_end"] = prefab("Checkpoint", "Default", transform(),
                            collider([box(120, 800, 0, 400)], L_TRIGGER, [L_PLAYER], static=False,
                                     solid=(0, 0, 0, 0)))
    # The first box is the log the fallen tree leaves on the ground (to its
    # right), the second the standing trunk, which the fall removes.
    p["tree"] = prefab("Tree", "Destructible", transform(),
                       animsprite("Stage/TreeSheet.png", 900, 480, 0.038, 4, 3,
                                  [("idle", 0, 3, 4, True), ("dead", 4, 11, 14, False)], "idle", y=234),
                       physics(False), collider([box(400, 50, 230, 25), box(70, 400, 0, 200)], L_ENEMY, [L_SLASH],
                                                static=True),
                       stats(30), comp("TreeTakeHitBehaviour"))
    # A paper lantern hangs from its string (shape 1, above the body, shape
    # 0). Cut through the body it bursts and its blast hurts what stands
    # near; cut at the string it falls and burns where it lands on a deck.
    # Either way it leaves a health orb.
    lantern = [("idle", 0, 3, 6, True), ("dead", 4, 7, 14, False)]
    p["paper_lantern"] = prefab(
        "PaperLantern", "Destructible", transform(),
        animsprite("Stage/PaperLantern.png", 512, 512, 0.037, 4, 2, lantern, "idle", y=22),
        physics(False),
        collider([box(70, 104), box(24, 90, 0, 104)], L_ENEMY, [L_SLASH, L_TRIGGER]),
        stats(6), comp("PaperLanternTakeHitBehaviour"),
        comp("ObjectFireSpreadBehaviour"), comp("ObjectExplodeBehaviour", Radius=260, Damage=2),
        comp("ObjectDropItemBehaviour", Items=[{"Filename": "prefab/health_orb.json", "DropRate": 101}]))
    # The post on the deck whose arm carries the lantern's string (the string
    # ends 420 over the deck, where the arm's hook is); only a picture.
    p["lantern_post"] = prefab("LanternPost", "Default", transform(),
                               sprite("Stage/LanternPost.png", 192, 480, 0.0372, x=72, y=240))
    # A plank deck laid on the ground under a lantern: a Platform, so the
    # falling lantern breaks on it. Only lanterns meet it (its layer is the
    # triggers'), so nobody trips over its edge.
    p["wooden_deck"] = prefab("WoodenDeck", "Platform", transform(),
                              sprite("Stage/MovingPlatformFront.png", 320, 40, 0.0345, y=-14),
                              collider([box(320, 40, 0, -16)], L_TRIGGER, [L_ENEMY], static=True))
    # A clay pot the heroine could carry and throw: it cracks on far
    # landings and stuns the wheels, archers and birds it flies past.
    pot = [("idle", 0, 0, 12, True), ("break_1", 1, 1, 12, False), ("break_2", 2, 2, 12, False),
           ("dead", 3, 3, 6, False)]
    p["clay_pot"] = prefab(
        "ClayPot", "Destructible", transform(),
        animsprite("Stage/ClayPot.png", 96, 96, 0.036, 4, 1, pot, "idle", y=8),
        physics(True), collider([box(64, 70)], L_ENEMY, [L_GROUND]),
        stats(3),
        comp("ObjectPossessBehaviour", PlaySoundOnLand=True, OnLandSoundFile=A + "TENTACLEONBARRICADE.wav",
             Decay=True, MaxCharge=3),
        comp("ObjectStunBehaviour", Radius=200))
    raft_tex = "Stage/MovingPlatformSheet.png"
    raft = [{"Name": "idle", "Loop": True, "AnimationData": packed_frames(raft_tex, [0], 6)},
            {"Name": "row", "Loop": True, "AnimationData": packed_frames(raft_tex, [4, 5, 6, 7], 8)}]
    p["moving_platform"] = prefab("MovingPlatform", "Platform", transform(),
                                  complex_sprite(raft_tex, 320, 96, 0.034, raft, "idle", 0,
                                                 []),
                                  physics(False), collider([box(320, 40)], L_GROUND, [L_PLAYER], static=False,
                                                           solid=(1, 0, 0, 0)),
                                  comp("MovingPlatformBehaviour", MoveSpeed=150))
    p["moving_platform_front"] = prefab("MovingPlatformFront", "Default", transform(),
                                        sprite("Stage/MovingPlatformFront.png", 320, 48, 0.033))
    p["moving_platform_back"] = prefab("MovingPlatformBack", "Default", transform(),
                                       sprite("Stage/MovingPlatformBack.png", 320, 64, 0.039))
    p["ambush_barrier_left"] = prefab("AmbushBarrierLeft", "Default", transform(-4000, 0),
                                      sprite("Stage/AmbushBarrier.png", 96, 512, 0.035, y=256),
                                      collider([box(96, 1400, 0, 500)], L_GROUND, [L_PLAYER, L_ENEMY], static=True))
    p["ambush_barrier_right"] = prefab("AmbushBarrierRight", "Default", transform(-4000, 0),
                                       sprite("Stage/AmbushBarrier.png", 96, 512, 0.035, y=256),
                                       collider([box(96, 1400, 0, 500)], L_GROUND, [L_PLAYER, L_ENEMY],
                                                static=True))
    p["dwall"] = prefab("DWall", "Default", transform(),
                        sprite("Stage/AmbushBarrier.png", 96, 512, 0.035, y=256),
                        collider([box(96, 1400, 0, 500)], L_GROUND, [L_PLAYER, L_ENEMY], static=True))
    p["tut_sign"] = prefab("TutorialSign", "Default", transform(),
                           animsprite("Tutorial/TutorialSignSheet.png", 128, 160, 0.037, 5, 1,
                                      [("idle", 0, 0, 12, True), ("appear", 0, 4, 12, False),
                                       ("idle2", 4, 4, 12, True)], "idle", y=80),
                           collider([box(300, 300, 0, 100)], L_TRIGGER, [L_PLAYER], static=False,
                                    solid=(0, 0, 0, 0)),
                           comp("TutorialSignComponent", ImageName=T + "Tutorial/TutMove.png", Duration=4.0))
    # The sign finds its picture as a plain sprite and fades it in and out.
    p["tut_sign/tut_sign_image"] = prefab("TutorialSignImage", "Default", transform(),
                                          sprite("Tutorial/TutMove.png", 480, 200, 0.0048, y=260))
    p["level_particles"] = prefab("LevelParticles", "Default", transform(),
                                  particles("ConePS", "leaves", "Leaf.png", PlayOnAwake=True, Looping=True,
                                            Duration=5.0, StartLifeTime=6.0, StartSpeed=60.0, EndSpeed=40.0,
                                            StartTint=[230, 180, 120], EndTint=[200, 120, 90], Radius=1000.0,
                                            Angle=50.0, Velocity=[-40, -90], ZIndex=0.0057, MaxParticles=48,
                                            EmissionRate=8),
                                  comp("LevelParticleControlComponent"))


def ui_prefabs(p):
    # The game state reads the HUD sprites by position (from 1): 2 is the
    # health bar it scales, 3 the energy marker (the focus bar, animated with
    # "idle" and "flash") it slides between x 906 (full) and 1150 (empty) in
    # HUD space and flashes every 1.5 s, 4 is hidden, 6 the health trail it
    # blinks and shrinks after a hit. The bars fill their slots in the frame
    # (ui_layout); the plate on the focus slot's right hides what has slid
    # out of it.
    hx, hy, hw, hh = UI.hud_rect(UI.HEALTH_SLOT)
    fx, fy, fw, fh = UI.hud_rect(UI.FOCUS_SLOT)
    p["hud"] = prefab("HUD", "HUD", transform(-1574, 430),
                      sprite("UI/HudFrame.png", UI.FRAME_W, UI.FRAME_H, 0.0045, x=UI.FRAME_X, parallax=0.0),
                      sprite("UI/HudHealthBar.png", hw, hh, 0.004, x=hx, y=hy, parallax=0.0),
                      animsprite("UI/HudFocusBar.png", fw, fh, 0.004, 1, 4,
                                 [("idle", 0, 0, 12, True), ("flash", 0, 3, 12, False)], "idle",
                                 x=1150, y=fy, parallax=0.0),
                      animsprite("UI/SoulPip.png", 32, 32, 0.004, 2, 1,
                                 [("idle", 0, 0, 12, True), ("full", 1, 1, 12, True),
                                  ("flash", 0, 1, 12, False)], "idle", x=794, y=-50, parallax=0.0),
                      sprite("UI/HudFocusCover.png", 264, 44, 0.0035, x=fx + fw / 2 + 132, y=fy, parallax=0.0),
                      sprite("UI/HudHealthBar.png", hw, hh, 0.0042, x=hx, y=hy, parallax=0.0))
    # A letterbox bar: the camera moves its edge line between y 510 (open)
    # and 430 (closed) and mirrors the bottom bar, so the picture lies beyond
    # that line, 30 out from it: an open bar is just off a 1080-high screen.
    # Tall and wide enough to reach past the screen's edges.
    p["BlackRect"] = prefab("BlackRect", "Default", transform(),
                            sprite("UI/Black.png", 4000, 600, 0.0011, y=330, parallax=0.0))
    # The game state moves the splash to (0, 100) and the two buttons to
    # x -120 and +120: the picture is drawn 100 lower so that it covers the
    # screen, and the buttons are narrower than the 240 between them.
    p["GameOverSplash"] = prefab("GameOverSplash", "Default", transform(),
                                 sprite("UI/GameOverSplash.png", 1920, 1080, 0.003, y=-100, parallax=0.0),
                                 sprite("UI/GameOverLabel.png", 600, 120, 0.0029, y=100, parallax=0.0))
    p["PauseButtonRestart"] = button("PauseButtonRestart", "ButtonRestart.png", 0, -120, 0.0028, "Restart",
                                     w=210, h=56)
    p["PauseButtonMainMenu"] = button("PauseButtonMainMenu", "ButtonMainMenu.png", 0, -240, 0.0028,
                                      "ReturnToMenu", w=210, h=56)
    # The score board and its pictures are placed in the world, around the
    # view centre, so they shake with the camera.
    p["ContinueButton"] = button("ContinueButton", "ButtonContinue.png", 0, -360, 0.0018, "DoNothing", w=300, h=80,
                                 parallax=1.0)
    p["DoorLeft"] = prefab("DoorLeft", "Default", transform(-960, 0),
                           sprite("UI/DoorLeft.png", 960, 1080, 0.0021, x=-480, parallax=0.0))
    p["DoorRight"] = prefab("DoorRight", "Default", transform(960, 0),
                            sprite("UI/DoorRight.png", 960, 1080, 0.0021, x=480, parallax=0.0))
    # The scroll unrolls for a second (the heading fades in meanwhile) and
    # rolls up in half a second.
    def score_board(name, cells, fps):
        board = comp("ComplexSpriteComponent", Texture=T + "UI/ScoreBoard.png", PlayLabel="ScoreBGImage", IsStatic=False,
                     CollisionIndex=0, CollisionWithVector=[], CollisionOPCodeVector=[],
                     ModelView=mv(UI.BOARD_W, UI.BOARD_H, 0, 0, 0.0019))
        board["Animations"] = [{"Name": "ScoreBGImage", "Loop": False,
                                "AnimationData": frames(2, UI.BOARD_W, UI.BOARD_H, 2 * UI.BOARD_W, 4 * UI.BOARD_H,
                                                        cells, fps)}]
        return prefab(name, "Default", transform(0, 0), board)
    p["ScoreBGImage"] = score_board("ScoreBGImage", list(range(8)) + [7, 7, 7], 10)
    p["ScoreBGImageInverse"] = score_board("ScoreBGImageInverse", list(range(7, -1, -1)), 14)
    p["scoreHeader"] = prefab("scoreHeader", "Default", transform(0, 260),
                              sprite("UI/ScoreHeader.png", 600, 120, 0.0018))
    # A pop sets a label's scale to (150 + p, 160 + p), so its size is the
    # transform's scale and its picture a unit quad.
    for name, tex in (("killedScore", "KilledLabel.png"), ("timeScore", "TimeLabel.png"),
                      ("soulScore", "OrbLabel.png")):
        p[name] = prefab(name, "Default", transform(0, 0, sx=150, sy=160), sprite("UI/" + tex, 1, 1, 0.0018))
    # Revealed in this order, each over the ones before.
    p["EndingScreen"] = prefab("EndingScreen", "Default", transform(),
                               *[sprite("UI/%s.png" % tex, 1920, 1080, 0.003 - 0.0001 * k, parallax=0.0)
                                 for k, tex in enumerate(("EndingScreen", "EndingHeroes", "EndingCaption",
                                                          "EndingThanks"))])
    p["LoadBack"] = screen("LoadBack", "UI/LoadBack.png", 1920, 1080, 0.0022)
    p["PauseMenu"] = None  # a menu level, written with the levels
    p["creditsbackground"] = screen("CreditsBackground", "UI/CreditsPanel.png", 1100, 700, 0.0016, tag="Pause")
    p["htpbackground"] = prefab("HTPBackground", "Pause", transform(),
                                animsprite("UI/HowToPlayPages.png", 1100, 700, 0.0016, 2, 2,
                                           [("0", 0, 0, 12, False), ("1", 1, 1, 12, False), ("2", 2, 2, 12, False),
                                            ("3", 3, 3, 12, False)], "0", parallax=0.0))
    p["optionsbackground"] = screen("OptionsBackground", "UI/OptionsPanel.png", 1100, 700, 0.0016, tag="Pause")
    p["button_arrow_left"] = button("LeftArrowBtn", "ButtonArrowLeft.png", -620, 0, 0.0015, "DoNothing",
                                    tag="Pause", w=96, h=96)
    p["button_arrow_right"] = button("RightArrowBtn", "ButtonArrowRight.png", 620, 0, 0.0015, "DoNothing",
                                     tag="Pause", w=96, h=96)
    p["buttontogglesound"] = button("ButtonToggleSound", "ButtonSound.png", -100, 60, 0.0015, "ToggleSound",
                                    tag="PauseOptions")
    p["buttontogglefs"] = button("ButtonToggleFS", "ButtonFullScreen.png", -100, -60, 0.0015, "ToggleFullScreen",
                                 tag="PauseOptions")
    # The switch beside each button shows the setting: "true" a tick, "false" a cross.
    switch = lambda name, y: prefab(name, "PauseOptions", transform(200, y),
                                    animsprite("UI/ToggleState.png", 96, 96, 0.0014, 2, 1,
                                               [("false", 0, 0, 12, True), ("true", 1, 1, 12, True)], "true",
                                               parallax=0.0))
    p["togglesound"] = switch("ToggleSound", 60)
    p["togglefs"] = switch("ToggleFullScreen", -60)
    del p["PauseMenu"]


# ------------------------------------------------------------------ stages
TILE = 64
ROWS = 12
# Rows 0..GROUND solid: the floor surface at y = 1 * 64 + 32 = 96. The camera
# centre never goes below y 340, so the floor sits in the lower part of the
# view and the play has the screen above it.
GROUND = 1
FLOOR_Y = GROUND * TILE + TILE // 2
# The boss arena's sand lies at the levels' floor. The boss rises out of the
# surf behind it, whose wave layers come to rest at fixed heights (crests
# 110 to 270): its body and tentacles move relative to that water line.
BOSS_FLOOR_Y = FLOOR_Y
# Where she is put when revived at a checkpoint: standing on the floor.
CHECKPOINT_Y = FLOOR_Y + PLAYER_HEIGHT // 2
BOSS_WATER_Y = FLOOR_Y + 256


def tile_map(name, theme, cols, features, ground=GROUND):
    """Collision and atlas maps, top row first. `features` is a list of
    ("hill", x0, width, height), ("ledge", x0, width, rows above the floor) and
    ("pit", x0, width)."""
    GROUND = ground
    h = [GROUND] * cols          # top solid row per column (-1: none)
    slope = {}                    # (col, row) -> tile code
    ledges = {}
    for f in features:
        if f[0] == "hill":
            _, x0, w, up = f
            for k in range(up):  # 45-degree ramps each side of a plateau
                slope[(x0 + k, GROUND + 1 + k)] = 3
                for c in range(x0 + k + 1, x0 + w - k - 1):
                    h[c] = max(h[c], GROUND + 1 + k)
                slope[(x0 + w - 1 - k, GROUND + 1 + k)] = 6
        elif f[0] == "ledge":
            _, x0, w, up = f
            row = GROUND + up
            for c in range(x0, x0 + w):
                ledges[(c, row)] = 99
        elif f[0] == "pit":
            _, x0, w = f
            for c in range(x0, x0 + w):
                h[c] = -1
    coll = [[0] * cols for _ in range(ROWS)]
    tex = [[0] * cols for _ in range(ROWS)]
    for c in range(cols):
        for r in range(h[c] + 1):
            coll[r][c] = 1
            # Under a ramp the ground is soil, and beside one it runs on
            # without an end cap: a cap's open edge would show sky there.
            top = r == h[c] and (c, r + 1) not in slope
            left_open = c == 0 or (h[c - 1] < r and (c - 1, r) not in slope)
            right_open = c == cols - 1 or (h[c + 1] < r and (c + 1, r) not in slope)
            if top:
                cell = 0 if left_open and not right_open else 4 if right_open and not left_open else 1 + c % 3
            elif r == h[c] and (c, r + 1) in slope:
                cell = 22 if slope[(c, r + 1)] == 3 else 23  # soil carrying the ramp's grass on
            else:
                # A hill is soil through to the ground it stands on; only
                # the rows well below the floor are the deep fill.
                cell = 8 + (c + r) % 4 if r >= GROUND - 2 else 12 + c % 2
            tex[r][c] = cell + 1
    for (c, r), code in slope.items():
        coll[r][c] = code
        tex[r][c] = (16 if code == 3 else 17) + 1
    for (c, r), code in ledges.items():
        coll[r][c] = code
        first = (c - 1, r) not in ledges
        last = (c + 1, r) not in ledges
        tex[r][c] = (27 if first and last else 24 if first else 26 if last else 25) + 1
    flat_c = [v for row in reversed(coll) for v in row]
    runs = [[c0, c1] for c0, c1 in solid_runs(h)]
    flat_t = [v for row in reversed(tex) for v in row]
    return prefab(name, "TileMap",
                  comp("TileMapComponent", CollisionMap=flat_c, TextureMap=flat_t, TileDim=[TILE, TILE], Column=cols,
                       Row=ROWS, TexColumn=8, TexRow=8, Texture=T + "%s/%sTiles.png" % (theme, theme))), runs


def solid_runs(heights):
    """(first, last) columns of each stretch of ground between pits."""
    runs, start = [], None
    for c, top in enumerate(heights + [-1]):
        if top >= 0 and start is None:
            start = c
        elif top < 0 and start is not None:
            runs.append((start, c - 1))
            start = None
    return runs


def ground_fill(files, theme, runs):
    """Earth below the tile map's lowest row under each stretch of ground, deep
    enough for the lowest view of the camera; the pits stay open. One prefab
    per width; the objects to place."""
    objects = []
    for c0, c1 in runs:
        w = (c1 - c0 + 1) * TILE
        name = "ground_fill/%s_%d" % (theme, c1 - c0 + 1)
        files[name] = prefab("GroundFill", "Default", transform(),
                             sprite("%s/%sGroundFill.png" % (theme, theme), w, 640, GROUND_FILL_DEPTH, y=-320))
        objects.append(at(name, c0 * TILE - TILE // 2 + w // 2, -TILE // 2))
    # Each pit between two stretches: its walls and dark shaft from the floor
    # down, 6 wider each side, under the see-through edge of the end tiles.
    for (_, c1), (c0, _) in zip(runs, runs[1:]):
        w = (c0 - c1 - 1) * TILE
        name = "ground_fill/%s_pit_%d" % (theme, c0 - c1 - 1)
        files[name] = prefab("Pit", "Default", transform(),
                             sprite("%s/%sPit.png" % (theme, theme), w + 12, 640, GROUND_FILL_DEPTH + 0.0005,
                                    y=-320))
        objects.append(at(name, (c1 + 1) * TILE - TILE // 2 + w // 2, FLOOR_Y))
    return objects


# Each level's own backdrop: its sky and parallax strips, named by the
# theme, the strip and the level's look ("" for the first level of a theme).
LOOKS = {"level1_1": "", "level1_2": "Night", "level2_1": "", "level2_2": "Windy", "level2_3": "Sunset",
         "level_boss": "Storm"}


def background(name, theme, length, look=""):
    """Sky fixed to the screen and three parallax strips repeated along the level."""
    if theme == "Forest":
        layers = [("HillsFar", 2048, 600, 0.2, -120, 0.9), ("HillsNear", 2048, 600, 0.4, -60, 0.8),
                  ("Trees", 2048, 900, 0.7, 120, 0.6)]
        front = ("ForestFrontFoliage.png", 2048, 420, 1.15, -40)
    else:
        # The open sea of the boss arena has sea stacks where the shore has its cliffs.
        near = ("Rocks", 2048, 900, 0.6, 120, 0.6) if look == "Storm" else ("Cliffs", 2048, 900, 0.7, 120, 0.6)
        layers = [("Islands", 2048, 600, 0.15, -40, 0.9), ("Sea", 2048, 520, 0.3, -140, 0.8), near]
        front = None
    tex = lambda part: "%s/%s%s%s.png" % (theme, theme, part, look)
    out = {name + "_sky": prefab("Background", "Background", transform(0, 0),
                                 sprite(tex("Sky"), 1920, 1080, 0.99, parallax=0.0))}
    for k, (part, w, hgt, par, y, depth) in enumerate(layers):
        pieces = int(length * par / w) + 3
        out[name + "_layer%d" % k] = prefab(
            "BackgroundLayer%d" % k, "Background", transform(-1024, y),
            sprite(tex(part), w, hgt, depth, parallax=par),
            comp("ScrollingComponent", Order=[0] * pieces))
    if front:
        ftex, w, hgt, par, y = front
        out[name + "_front"] = prefab("Foreground", "Background", transform(-1024, y),
                                      sprite(theme + "/" + ftex, w, hgt, 0.0058, parallax=par),
                                      comp("ScrollingComponent", Order=[0] * (int(length * par / w) + 3)))
    return out


def at(src, x, y=FLOOR_Y, z=0):
    return {"Src": "prefab/%s.json" % src, "Position": [x, y, z]}


def trigger(name, x, width, waves=(), prespawns=(), points=(), barrier=False):
    st = comp("SpawnTriggerComponent")
    st["Barrier"] = barrier
    st["SpawnPoints"] = [{"ID": i, "Location": list(loc), "Interval": interval,
                          "Wave": [{"Filename": "prefab/%s.json" % f} for f in names]}
                         for i, (loc, interval, names) in enumerate(points)]
    st["PreSpawns"] = [{"Filename": "prefab/%s.json" % f, "Location": list(loc)} for f, loc in prespawns]
    st["EventSpawns"] = [{"Wave": [{"Filename": "prefab/%s.json" % f, "Location": list(loc)} for f, loc in wave]}
                         for wave in waves]
    return {"Name": name, "data": [
        transform(x, FLOOR_Y + 300), collider([box(width, 800)], L_TRIGGER, [L_PLAYER], static=False,
                                              solid=(0, 0, 0, 0)), st]}


LEVELS = [
    # "Name" (the game state picks the ambience by it), file, theme, columns, features, next
    ("level1_1", "level1_1", "Forest", 140,
     [("hill", 30, 12, 2), ("ledge", 50, 5, 4), ("ledge", 58, 4, 5), ("hill", 96, 10, 1)], "prefab/level1_2.json"),
    ("level1_2", "level1_2", "Forest", 150,
     [("hill", 20, 8, 2), ("pit", 44, 3), ("ledge", 43, 5, 3), ("ledge", 70, 6, 4), ("hill", 110, 14, 3)],
     "prefab/level2_1.json"),
    ("level2_1", "level2_1", "Seaside", 140,
     [("hill", 24, 10, 1), ("ledge", 40, 6, 4), ("pit", 62, 2), ("hill", 90, 12, 2)], "prefab/level2_2.json"),
    ("level2_2", "level2_2", "Seaside", 150,
     [("ledge", 28, 5, 4), ("hill", 50, 16, 3), ("ledge", 80, 4, 5), ("pit", 76, 3)], "prefab/level2_3.json"),
    ("level2_3", "level2_3", "Seaside", 130,
     [("hill", 18, 10, 2), ("ledge", 46, 6, 4), ("hill", 60, 8, 1)], "prefab/level_boss.json"),
]


def ground_at(features, x):
    """The ground's height at x and whether the column is flat ground (no
    slope, pit or ledge above), from the same features as the tile map."""
    c = int(x) // TILE
    h, flat = GROUND, True
    for f in features:
        if f[0] == "hill":
            _, x0, w, up = f
            for k in range(up):
                if c in (x0 + k, x0 + w - 1 - k):
                    flat = False
                if x0 + k + 1 <= c < x0 + w - k - 1:
                    h = max(h, GROUND + 1 + k)
        elif f[0] == "pit" and f[1] <= c < f[1] + f[2]:
            flat = False
        elif f[0] == "ledge" and f[1] - 1 <= c <= f[1] + f[2]:
            flat = False
    return FLOOR_Y + (h - GROUND) * TILE, flat


def flat_spot(features, x, step=64):
    """The first x from `x` on whose column and the three columns to each
    side are flat at one height (no pit between them); and that height."""
    while True:
        y, ok = ground_at(features, x)
        if ok and all(ground_at(features, x + d) == (y, True) for d in range(-TILE * 3, TILE * 3 + 1, TILE)):
            return x, y
        x += step


def pits_between(features, a, b):
    """The pits (first x, end x) with ground missing between x a and x b, or
    within three columns of either."""
    lo, hi = min(a, b) - TILE * 3, max(a, b) + TILE * 3
    return [(f[1] * TILE, (f[1] + f[2]) * TILE) for f in features
            if f[0] == "pit" and f[1] * TILE < hi and (f[1] + f[2]) * TILE > lo]


def flying_height(features):
    """The height fire birds fly at in a level: they follow her along the whole
    level and bob down to some 150 under it, so with their 160-high picture
    they stay above its highest hill and ledge; never lower than 250 over the
    floor."""
    tops = [FLOOR_Y + f[3] * TILE + TILE // 2 for f in features if f[0] in ("hill", "ledge")]
    return max([FLOOR_Y + 250] + [top + 240 for top in tops])


def enemies_for(k, length, features):
    """Spawn-trigger entries (every Kappa waits in a trigger and comes up when
    the heroine reaches it) and the ambush arena of level k."""
    forest = k < 2
    melee, other = ("kappa_melee", "wanyudo") if forest else ("kappa_helmet", "zuijin")
    # The arena's camera event holds the very screen the ambush holds, from the
    # moment she touches the ambush trigger: it counts only the kills made
    # while it holds, so a wave must never fall before it starts.
    ambush = length - 2700
    held = ambush - 130  # the camera's x as she reaches the trigger's left side
    arena_min, arena_max = held - 960, held + 960
    first, y1 = flat_spot(features, 2300)
    second, y2 = flat_spot(features, 4300)
    spawn, y3 = flat_spot(features, 3700)
    stand = 80  # a Kappa's centre above the ground it stands on
    at_x = lambda x: (x, ground_at(features, x)[0] + stand + 20)
    # The first trigger's second Kappa walks to the heroine: no pit on its way.
    pair = first + 350 + 300 * k
    for pit_start, _ in pits_between(features, first, pair):
        pair = min(pair, pit_start - TILE * 3)
    triggers = [
        trigger("Emerge", first - 500, 200, prespawns=[(melee, (first, y1 + stand)),
                                                       (melee, (pair, ground_at(features, pair)[0] + stand))]),
        trigger("SpawnPoint", 3000, 200, points=[((spawn, y3 + stand + 20), 2.0, [melee + "_emerge"] * 2)]),
        trigger("Emerge", second - 700, 200, prespawns=[("kappa_shield", (second, y2 + stand))]),
        # The ambush holds the screen where she touches its trigger, between
        # barriers just off both edges: its waves come up on that screen.
        trigger("Ambush", ambush, 200, barrier=True,
                waves=[[(melee, at_x(held - 420)), (melee, at_x(held + 420))],
                       [(other, at_x(held + 380)), ("kappa_shield", at_x(held - 480))]]),
    ]
    # An arena holds its walls until every wave has fallen: none of it may
    # lie over a pit, where a wave could fall out of reach.
    if pits_between(features, arena_min, arena_max):
        raise ValueError("level %d: a pit inside the arena [%d, %d]" % (k, arena_min, arena_max))
    placed = []
    if not forest:
        placed.append(at("onmoraki", 3400, flying_height(features)))
    barriers = {"Barriers": [{"Trigger": [-held, 0], "Min": [arena_min, 0], "Max": [arena_max, 0],
                              "Release": 4}]}
    return placed, triggers, barriers, arena_max


def tree_spot(features, x, avoid=(), before=None):
    """The spot within 24 tiles of x, nearest first (to the right first at
    equal distance), where a tree stands clear, and the ground's height there;
    None when there is none. Its trunk and the ground it falls over on its
    right lie at one height with no ramp or pit, no ledge runs through its
    crown, it keeps its distance from each (x, distance) in `avoid`, and it
    stands left of `before` when given (where a raft's way begins)."""
    def fits(x):
        c = int(x) // TILE
        y = ground_at(features, x)[0]
        span, crown = range(c - 2, c + 9), range(c - 4, c + 5)
        ok = x > TILE * 4 and all(ground_at(features, k * TILE)[0] == y for k in span)
        for f in features:
            if f[0] == "hill":
                cols = [f[1] + k for k in range(f[3])] + [f[1] + f[2] - 1 - k for k in range(f[3])]
            else:
                cols = range(f[1], f[1] + f[2])
            ok = ok and not any(k in cols for k in (crown if f[0] == "ledge" else span))
        ok = ok and (before is None or x < before)
        return ok and all(abs(x - a) >= gap for a, gap in avoid), y
    for d in range(0, 25 * TILE, TILE):
        for spot in (x + d, x - d):
            ok, y = fits(spot)
            if ok:
                return spot, y
    return None


def lanterns(features, xs):
    """Paper lanterns hanging over flat ground, each over its deck."""
    out = []
    for x in xs:
        x, y = flat_spot(features, x)
        out += [at("wooden_deck", x, y), at("lantern_post", x, y), at("paper_lantern", x, y + 270)]
    return out


def levels(files):
    for k, (title, fname, theme, cols, features, nxt) in enumerate(LEVELS):
        length = cols * TILE
        # The ground runs on past the level's end: once its arena is over the
        # camera follows her without a right limit, so with her at the level
        # end the view reaches some 700 beyond it.
        files[fname + "_tiles"], runs = tile_map("TileMap", theme, cols + 16, features)
        bg = background(fname + "_bg", theme, length, LOOKS[fname])
        files.update(bg)
        placed, triggers, barriers, arena_max = enemies_for(k, length, features)
        objects = [{"Src": "prefab/%s.json" % b, "Position": [bg[b]["data"][0]["Position"][0],
                                                              bg[b]["data"][0]["Position"][1], 0]} for b in bg]
        objects += [at("player", 300, FLOOR_Y + 100)]
        hung = lanterns(features, [1500 + 2100 * i for i in range(2)])
        raft = [5200] if k in (1, 3) else []
        # Trees keep clear of the lanterns and of each other by more than a
        # fallen trunk, and stand left of the raft, which a rider takes to
        # the right at the height of their crowns; where none fits, none.
        clear_of = [(o["Position"][0], 300) for o in hung if o["Src"].endswith("paper_lantern.json")]
        for i in range(3 if theme == "Forest" else 0):
            spot = tree_spot(features, 1200 + 1700 * i, clear_of, min(raft) - 300 if raft else None)
            if spot:
                clear_of.append((spot[0], 600))
                objects.append(at("tree", *spot))
        objects += hung
        objects += [at("clay_pot", flat_spot(features, 2900)[0], flat_spot(features, 2900)[1] + 40)] if k == 2 else []
        objects += [at("onmoraki_nest", 4800, flying_height(features))] if k == 3 else []
        objects += [at("tut_sign", 700)] if k == 0 else []
        objects += [at("moving_platform", x, FLOOR_Y + 260) for x in raft]
        objects += placed
        objects += [at("dwall", arena_max) for _ in range(2)]
        objects += [at("tentacle_emerge_smash", arena_max, -2000)]
        if theme == "Forest":
            objects += [at("level_particles", 0, 600)]
        objects += ground_fill(files, theme, runs)
        objects += covers()
        files[fname + "_triggers"] = {"Spawn Triggers": triggers}
        files[fname + "_barriers"] = barriers
        mid = length // 2
        files[fname] = {
            "Name": title,
            "Checkpoint": [
                {"ID": 1, "Src": "prefab/checkpoint.json", "Position": [mid - 600, CHECKPOINT_Y, 0]},
                {"ID": 2, "Src": "prefab/checkpoint.json", "Position": [arena_max + 300, CHECKPOINT_Y, 0]},
                {"ID": 3, "NextLevel": nxt, "Src": "prefab/level_end.json", "Position": [length - 300, FLOOR_Y, 0]},
            ],
            "Camera Limit": [{"Min": [0, 0], "Max": [length, 0]}],
            "objects": objects,
            "SpawnTrigger": "prefab/%s_triggers.json" % fname,
            "Barriers": "prefab/%s_barriers.json" % fname,
            "TileMap": "prefab/%s_tiles.json" % fname,
        }
    # The boss level: a stretch of shore where the mini tentacle pair rises,
    # then the arena, one screen wide at the level's end, the sea in front.
    # The camera stops at the level's end, so the heroine touching the boss
    # (a low strip right of the arena's middle) finds the arena centred; the
    # fight's barriers then hold her in view until it ends. Walls at both
    # ends keep her on the shore before that.
    cols = 60
    length = cols * TILE
    boss_x = length - 960
    files["level_boss_tiles"], runs = tile_map("TileMap", "Seaside", cols + 2, [("ledge", 8, 4, 4), ("ledge", 30, 4, 4)])
    bg = background("level_boss_bg", "Seaside", length, LOOKS["level_boss"])
    files.update(bg)
    objects = [{"Src": "prefab/%s.json" % b, "Position": bg[b]["data"][0]["Position"][:2] + [0]} for b in bg]
    objects += [at("player", 300, BOSS_FLOOR_Y + 100), at("akkorokamui", boss_x, 0),
                at("akkorokamui_mini", 1300, 0), at("dwall", -48), at("dwall", length + 48)]
    objects += lanterns([], [600])
    objects += ground_fill(files, "Seaside", runs)
    objects += covers()
    files["level_boss_triggers"] = {"Spawn Triggers": []}
    files["level_boss_barriers"] = {"Barriers": []}
    files["level_boss"] = {
        "Name": "Boss",
        # The fight ends the level; the end marker sits out of reach and only
        # carries the way to the victory screen.
        "Checkpoint": [{"ID": 1, "Src": "prefab/checkpoint.json", "Position": [200, CHECKPOINT_Y, 0]},
                       {"ID": 2, "NextLevel": "victory", "Src": "prefab/level_end.json",
                        "Position": [length - 100, 5000, 0]}],
        "Camera Limit": [{"Min": [0, 0], "Max": [length, 0]}],
        "objects": objects,
        "SpawnTrigger": "prefab/level_boss_triggers.json",
        "Barriers": "prefab/level_boss_barriers.json",
        "TileMap": "prefab/level_boss_tiles.json",
    }


def covers():
    return [{"Src": "prefab/%s.json" % c, "Position": [-99999, 0, 0]}
            for c in ("LoadFront", "LoadBack", "PauseToMenuLoad")]


def cover_prefabs(p):
    p["LoadFront"] = screen("LoadFront", "UI/LoadBack.png", 1920, 1080, 0.0023)
    p["LoadBack"] = screen("LoadBack", "UI/LoadBack.png", 1920, 1080, 0.0022)
    p["PauseToMenuLoad"] = screen("PauseToMenuLoad", "UI/Black.png", 1920, 1080, 0.0023)


# ------------------------------------------------------------------ menus
def menus(p):
    m = {}
    m["menu_background"] = screen("Background", "Menu/MenuBackground.png", 1920, 1080, 0.9)
    m["menu_tree"] = screen("BG_Tree", "Menu/MenuTree.png", 900, 1080, 0.8, x=-510)
    m["menu_yorine"] = screen("BG_Yorine", "Menu/MenuYorine.png", 700, 900, 0.7, x=520, y=-90)
    m["menu_logo"] = screen("Logo", "Menu/Title.png", 900, 300, 0.6, y=260)
    m["menu_white"] = screen("WhiteRect", "UI/White.png", 1920, 1080, 0.0012)
    m["menu_black"] = screen("BlackRect", "UI/Black.png", 1920, 1080, 0.5)
    # The menu pulses and hides the prompt through its plain sprite.
    m["menu_press_start"] = screen("ButtonPressStart", "Menu/PressStart.png", 600, 90, 0.55, y=-330)
    m["menu_flower"] = prefab("ButtonFlower", "Default", transform(0, -40),
                              sprite("Menu/Flower.png", 260, 260, 0.54, parallax=0.0))
    # One row, left to right in the order Left/Right step through the panels;
    # the caption of the selected button shows above the row.
    row = (("ButtonPlay", "ButtonPlay.png", "StartLevel1", "playText", "PlayText.png"),
           ("ButtonHTP", "ButtonHowToPlay.png", "MMHTP", "htpText", "HowToPlayText.png"),
           ("ButtonExit", "ButtonQuit.png", "Exit", "exitText", "ExitText.png"),
           ("ButtonCredits", "ButtonCredits.png", "MMCredits", "creditText", "CreditsText.png"),
           ("ButtonOptions", "ButtonOptions.png", "MMOptions", "optionText", "OptionsText.png"))
    for k, (name, tex, act, label, label_tex) in enumerate(row):
        m["menu_" + name] = button(name, tex, -720 + 360 * k, -420, 0.53, act, w=330, h=88, sized=True)
        # Low enough to clear the buttons, high enough that an open panel
        # (bottom edge at y -338) covers it.
        m["menu_" + label] = screen(label, "Menu/" + label_tex, 655, 80, 0.53, y=-298)
    # Panel pieces sit where they show; they start hidden.
    panel = lambda name, tex, depth, w=1100, h=700: screen(name, tex, w, h, depth)

    def backdrop(name, tex, w, h):
        # A scroll that unrolls as the panel opens (the animation named like
        # the object) and rolls up as it closes ("...Reverse").
        return prefab(name, "Default", transform(0, 0),
                      animsprite("UI/" + tex, w, h, 0.3, 4, 4,
                                 [("idle", 0, 0, 12, False), (name, 0, 7, 16, False),
                                  (name + "Reverse", 8, 15, 16, False)], "idle", parallax=0.0))
    m["menu_panel_bg"] = backdrop("PanelBG", "PanelScroll.png", 1200, 830)
    m["menu_options_header"] = panel("OptionHeader", "UI/OptionsPanel.png", 0.29)
    m["menu_credits"] = panel("CreditsScreen", "UI/CreditsPanel.png", 0.29)
    # The quit confirmation stands below the title (whose underline is at
    # y 148), so the title stays whole above it.
    quit_y = -100
    m["menu_confirm"] = backdrop("ConfirmationBG", "ConfirmScroll.png", 880, 460)
    m["menu_quit_header"] = panel("QuitHeader", "UI/QuitPanel.png", 0.28, 800, 400)
    m["menu_htp_header"] = panel("HTPHeader", "UI/Panel.png", 0.29)
    m["menu_tutorial"] = prefab("PanelTutorial", "Default", transform(0, 0),
                                animsprite("UI/HowToPlayPages.png", 1000, 636, 0.28, 4, 2,
                                           [(str(i), i, i, 12, False) for i in range(8)], "0",
                                           parallax=0.0))
    m["menu_yes"] = button("ConfirmationButtonYes", "ButtonYes.png", -190, -90, 0.27, "Exit", w=300, h=84)
    m["menu_no"] = button("ConfirmationButtonNo", "ButtonNo.png", 190, -90, 0.27, "DoNothing", w=300, h=84)
    for name in ("menu_confirm", "menu_quit_header", "menu_yes", "menu_no"):
        m[name]["data"][0]["Position"][1] += quit_y
    m["menu_close"] = button("PanelButtonClose", "ButtonClose.png", 490, 290, 0.27, "DoNothing", w=96, h=96)
    m["menu_arrow_left"] = button("TutorialButtonArrowLeft", "ButtonArrowLeft.png", -490, 0, 0.27, "DoNothing",
                                  w=96, h=96)
    m["menu_arrow_right"] = button("TutorialButtonArrowRight", "ButtonArrowRight.png", 490, 0, 0.27,
                                   "DoNothing", w=96, h=96)
    for k, opt in enumerate(("FullScreen", "AudioSFX", "Music", "CamShake")):
        for mark, tex in (("Tick", "ToggleTick.png"), ("Cross", "ToggleCross.png")):
            nm = "OptionsButton%s%s" % (opt, mark)
            m["menu_" + nm] = button(nm, tex, 220, 130 - 100 * k, 0.27, "DoNothing", w=96, h=96)
    m["menu_cursor"] = prefab("Cursor", "Default", transform(),
                              animsprite("UI/Cursor.png", 64, 64, 0.0005, 4, 1,
                                         [("idle", 0, 0, 12, True), ("hover", 1, 1, 12, True),
                                          ("sword", 0, 3, 12, True)], "idle", parallax=0.0))
    p.update(m)
    objs = [{"Src": "prefab/%s.json" % n, "Position": m[n]["data"][0]["Position"]} for n in m]
    objs += covers()
    p["levelmenu"] = {"objects": objs}

    pm = {}
    pm["pause_bg"] = screen("PauseMenuBG", "UI/PauseStrip.png", UI.PAUSE_STRIP_W, UI.PAUSE_STRIP_H, 0.0030, y=430,
                            tag="Pause")
    # The strip: the menu sets one height for the backdrop and its five
    # buttons, so they stand side by side in the order Left/Right visit them.
    for k, (name, tex, act) in enumerate((("PauseButtonResume", "ButtonResume.png", "DoNothing"),
                                          ("PauseButtonRestartMenu", "ButtonRestart.png", "DoNothing"),
                                          ("PauseButtonHTP", "ButtonHowToPlay.png", "HTP"),
                                          ("PauseButtonOptions", "ButtonOptions.png", "Options"),
                                          ("PauseButtonMainMenuMenu", "ButtonMainMenu.png", "DoNothing"))):
        real = name.replace("RestartMenu", "Restart").replace("MainMenuMenu", "MainMenu")
        pm["pause_" + real] = button(real, tex, -680 + 340 * k, 430, 0.0028, act, tag="Pause", w=310, h=84)
    pm["pause_black"] = screen("BlackRect", "UI/Black.png", 1920, 1080, 0.0032, tag="Pause")
    # The panels are the main menu's pieces, drawn in front of the dimmer and
    # the strip (background 0.0027, title 0.0026, page 0.00255, controls 0.0025)
    # and placed below the slid-in strip (its lower edge at y 205): the
    # confirmations lowered, the larger panels also shrunk.
    def panel_piece(src, depth, scale=1.0, drop=0.0):
        # (the pause menu answers its own choices: no button here acts itself)
        piece = json.loads(json.dumps(m[src]).replace('"Default"', '"Pause"').replace('"Exit"', '"DoNothing"'))
        for entry in piece["data"]:
            if entry["ComponentName"] == "TransformComponent":
                x, y, z = entry["Position"]
                entry["Position"] = [x * scale, y * scale + drop, z]
            elif "ModelView" in entry:
                mv_ = entry["ModelView"]
                mv_[0] *= scale
                mv_[5] *= scale
                mv_[11] = depth
        return piece
    for name, tex in (("RestartHeader", "UI/RestartPanel.png"), ("ReturnMenuHeader", "UI/ReturnMenuPanel.png")):
        pm["pause_" + name] = screen(name, tex, 800, 400, 0.0026, y=-60, tag="Pause")
    for src, depth in (("menu_confirm", 0.0027), ("menu_yes", 0.0025), ("menu_no", 0.0025)):
        pm[src.replace("menu_", "pause_")] = panel_piece(src, depth, drop=-60 - quit_y)
    options = ["menu_OptionsButton%s%s" % (opt, mark) for opt in ("FullScreen", "AudioSFX", "Music", "CamShake")
               for mark in ("Tick", "Cross")]
    for src, depth in ([("menu_panel_bg", 0.0027), ("menu_options_header", 0.0026), ("menu_htp_header", 0.0026),
                        ("menu_tutorial", 0.00255), ("menu_close", 0.0025), ("menu_arrow_left", 0.0025),
                        ("menu_arrow_right", 0.0025)] + [(o, 0.0025) for o in options]):
        pm[src.replace("menu_", "pause_")] = panel_piece(src, depth, scale=0.82, drop=-150)
    p.update(pm)
    p["PauseMenu"] = {"objects": [{"Src": "prefab/%s.json" % n, "Position": pm[n]["data"][0]["Position"]}
                                  for n in pm]}


def all_files():
    p = {}
    player_prefabs(p)
    enemy_prefabs(p)
    boss_prefabs(p)
    world_prefabs(p)
    ui_prefabs(p)
    cover_prefabs(p)
    menus(p)
    levels(p)
    return p


def generate(game):
    out = os.path.join(game, "prefab")
    made = []
    for name, doc in sorted(all_files().items()):
        path = os.path.join(out, name + ".json")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")
        made.append(name + ".json")
    return made


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    print(len(generate(os.path.join(here, "..", "..", "game"))))
