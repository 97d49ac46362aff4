"""The engine demonstration scene (hopspire --demo): a hopper, platforms, lava, a porthole mask, rings,
sparks and a button, in the same hand as the game."""

import characters
import icons
from kit import BAND, BASE, GOLD, GOLD_DARK, HI, UI_DARK, circle, ellipse, group, line, path, poly, rect, star_points, write


def draw():
    characters.CHARS["Hopper"] = dict(body="#4fc76a", dark="#2a8a43", outline="#15502a", belly="#dff7c8", light="#9be6a8",
                                      card="#d9f5d0", beak=None)
    write("Demo/Hopper", 120, 120, [group(characters.body("Hopper"), transform="scale(0.9375)")])
    del characters.CHARS["Hopper"]
    write("Demo/Platform", 220, 50, [rect(4, 8, 212, 40, "#3d6b2e", 16), rect(4, 6, 212, 30, "#7fd36b", 15), rect(14, 10, 192, 6, "#c8f5b0", 3)])
    write("Demo/Brick", 100, 100, [rect(4, 4, 92, 92, "#7a4a86", 18), rect(4, 4, 92, 76, "#a66cb5", 18), rect(16, 12, 68, 8, "#d9b0e3", 4),
                                   line("M4,50 L96,50 M50,4 L50,50", "#5a3266", 4)])
    write("Demo/Diamond", 80, 80, [group(icons.gem("blue"), transform="scale(1.25)")])
    write("Demo/Lava", 200, 100, ['<defs><linearGradient id="l" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0%" stop-color="#ff6a1f"/>'
                                  '<stop offset="100%" stop-color="#7a0f1e"/></linearGradient></defs>',
                                  path("M0,24 Q25,4 50,24 T100,24 T150,24 T200,24 L200,100 L0,100 Z", "#ffb02e"),
                                  path("M0,32 Q25,14 50,32 T100,32 T150,32 T200,32 L200,100 L0,100 Z", "url(#l)")])
    write("Demo/Porthole", 200, 200, [circle(100, 100, 96, "#ffffff")])
    write("Demo/Ring", 200, 200, [circle(100, 100, 88, "none", stroke="#8c94e8", stroke_width=14), circle(100, 100, 88, "none", stroke="#c9ceff", stroke_width=4)])
    write("Demo/Spark", 32, 32, [circle(16, 16, 15, "#ffb02e", opacity=0.35), poly(star_points(16, 16, 14, 4, 4), "#ffe08a"), circle(16, 16, 4, "#ffffff")])
    stars = [rect(0, 0, 300, 300, "#141933", 24), circle(230, 70, 36, "#f5e9b8"), circle(218, 60, 8, "#e0d19a"), circle(244, 86, 6, "#e0d19a")]
    for x, y, r in ((40, 50, 3), (90, 120, 2.5), (150, 40, 2), (60, 220, 3), (200, 200, 2.5), (260, 250, 2), (120, 260, 2), (170, 150, 3)):
        stars.append(poly(star_points(x, y, r * 2.2, r * 0.7, 4), "#ffffff"))
    write("Demo/Stars", 300, 300, stars)
    write("Demo/Button", 300, 110, [rect(0, 6, 300, 104, GOLD_DARK, 24), rect(0, 0, 300, 94, GOLD, 24), rect(24, 10, 252, 10, "#fff3c4", 5)])
    write("Demo/Arrow", 120, 120, [circle(60, 62, 56, "#0b0c18", opacity=0.3), circle(60, 60, 56, UI_DARK, opacity=0.9),
                                   circle(60, 60, 52, "none", stroke="#4a4d6e", stroke_width=4), poly([(74, 34), (38, 60), (74, 86)], "#ffffff")])
