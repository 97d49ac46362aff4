#!/usr/bin/env python3
"""Draws every picture of content/Sprites in the game's one hand (see shared art direction in the
README's pictures section); `draw_all.py FAMILY...` redraws only those families."""

import sys

import kit
import characters
import hazards
import demo
import icons
import ui
import walls
import world

FAMILIES = {
    "characters": characters.draw,
    "hazards": hazards.draw,
    "demo": demo.draw,
    "icons": icons.draw,
    "ui": ui.draw,
    "walls": walls.draw,
    "world": world.draw,
}

if __name__ == "__main__":
    for name in sys.argv[1:] or FAMILIES:
        FAMILIES[name]()
    print(f"wrote {len(kit.written)} pictures")
