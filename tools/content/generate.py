#!/usr/bin/python3
"""Regenerates the game's content (textures, sounds, music, intro movie, fonts,
window icon, shader copies) into game/. Run with Debian's python3 (python3-pil):

    /usr/bin/python3 tools/content/generate.py [--only art,audio,movie,fonts,prefabs,desktop]

The output is committed, so playing never needs this script. The two C++
encoders (Ogg Vorbis, Ogg Theora) are built on demand with g++ into
build/content-tools/.
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
GAME = os.path.join(ROOT, "game")
TOOLS_BIN = os.path.join(ROOT, "build", "content-tools")
sys.path.insert(0, HERE)

FONTS = [
    # (shipped name, source file, Debian package whose copyright goes beside it)
    ("ARIAL.TTF", "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", "fonts-liberation"),
    ("CHOWFUN.TTF", "/usr/share/fonts/opentype/lobster/lobster.otf", "fonts-lobster"),
]


def build_tool(name, pkgs):
    """Compiles tools/content/NAME.cpp once; returns the executable path."""
    src = os.path.join(HERE, name + ".cpp")
    exe = os.path.join(TOOLS_BIN, name)
    if os.path.exists(exe) and os.path.getmtime(exe) >= os.path.getmtime(src):
        return exe
    os.makedirs(TOOLS_BIN, exist_ok=True)
    flags = subprocess.run(["pkg-config", "--cflags", "--libs"] + pkgs, check=True,
                           capture_output=True, text=True).stdout.split()
    subprocess.run(["g++", "-O2", "-std=c++20", "-Wall", "-o", exe, src] + flags, check=True)
    return exe


def fonts():
    made = []
    for name, src, pkg in FONTS:
        dst = os.path.join(GAME, name)
        lic = os.path.join(GAME, "fonts-LICENSE-%s.txt" % pkg)
        doc = "/usr/share/doc/%s/copyright" % pkg
        if not os.path.exists(src) or not os.path.exists(doc):
            if os.path.exists(dst) and os.path.exists(lic):
                print("fonts: %s missing, keeping the committed %s (apt-get install %s)" % (src, name, pkg))
                continue
            sys.exit("fonts: %s is missing; run: apt-get install -y %s" % (src, pkg))
        shutil.copyfile(src, dst)
        shutil.copyfile(doc, lic)
        made += [name, os.path.basename(lic)]
    return made


def display_fonts():
    """Fonts used to letter the textures: the shipped ones when present."""
    disp = os.path.join(GAME, "CHOWFUN.TTF")
    sans = os.path.join(GAME, "ARIAL.TTF")
    if not os.path.exists(disp):
        disp = FONTS[1][1]
    if not os.path.exists(sans):
        sans = FONTS[0][1]
    return disp, sans


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--only", default="fonts,art,audio,movie,prefabs,desktop")
    args = ap.parse_args()
    parts = set(args.only.split(","))
    t0 = time.time()
    import draw
    if "fonts" in parts:
        print("fonts:", ", ".join(fonts()))
    draw.set_fonts(*display_fonts())
    if "art" in parts:
        import art
        files = art.generate(GAME)
        print("art: %d textures (%.0f s)" % (len(files), time.time() - t0))
    if "audio" in parts:
        import audio
        enc = build_tool("vorbis_encode", ["sndfile", "vorbisenc", "vorbis", "ogg"])
        files = audio.generate(GAME, enc)
        print("audio: %d files (%.0f s)" % (len(files), time.time() - t0))
    if "prefabs" in parts:
        import prefabs
        files = prefabs.generate(GAME)
        print("prefabs: %d files (%.0f s)" % (len(files), time.time() - t0))
    if "desktop" in parts:
        import desktop
        files = desktop.generate(ROOT, GAME)
        print("desktop: %d files (%.0f s)" % (len(files), time.time() - t0))
    if "movie" in parts:
        import movie
        enc_v = build_tool("theora_encode", ["theoraenc", "ogg"])
        enc_a = build_tool("vorbis_encode", ["sndfile", "vorbisenc", "vorbis", "ogg"])
        movie.generate(GAME, enc_v, enc_a)
        print("movie done (%.0f s)" % (time.time() - t0))


if __name__ == "__main__":
    main()
