"""Collectables on the platforms and the icons of items, abilities, stats, talents and status cells. Rewards
are round or faceted, cool or golden, with a white sparkle; they keep their own colours in every palette.
The mist and the toxic gas are hazards: magenta-rimmed clouds with angry eyes."""

import math

import characters
from kit import (DANGER, DANGER_DARK, DIAMOND, DIAMOND_DARK, DIAMOND_LIGHT, GOLD, GOLD_DARK, GOLD_LIGHT, INK, TOXIC,
                 TOXIC_DARK, UI_DARK, circle, ellipse, fmt, group, line, path, poly, rect, star_points, write)

GEMS = {
    "blue": (DIAMOND, DIAMOND_DARK, DIAMOND_LIGHT, "#0f4c8a"),
    "green": ("#43dd8f", "#169c5c", "#c8ffe3", "#0b5a34"),
    "purple": ("#b27cff", "#7440d0", "#ead9ff", "#3f1f7a"),
}
MAGENTA = "#ff3fa4"


def at(items, x, y, s=1.0):
    return group(items, transform=f"translate({fmt(x)} {fmt(y)}) scale({fmt(s)})")


def sparkle(cx, cy, r, fill="#ffffff"):
    return poly(star_points(cx, cy, r, r * 0.28, 4, -90), fill)


# Each drawer draws into a 64 x 64 box.

def gem(kind="blue"):
    c, dark, light, outline = GEMS[kind]
    return [poly([(32, 60), (4, 24), (16, 8), (48, 8), (60, 24)], outline),
            poly([(32, 55), (8, 24), (18, 11), (46, 11), (56, 24)], c),
            poly([(8, 24), (56, 24), (32, 55)], dark),
            poly([(18, 11), (26, 24), (32, 11)], light), poly([(32, 11), (38, 24), (46, 11)], c),
            poly([(20, 24), (32, 55), (26, 24)], c, opacity=0.6),
            poly([(14, 21), (22, 12), (24, 21)], "#ffffff", opacity=0.85),
            sparkle(50, 12, 7)]


def coin():
    return [circle(32, 33, 28, GOLD_DARK), circle(32, 31, 26, GOLD), circle(32, 31, 19, GOLD_DARK),
            circle(32, 30, 17, "#ffd75e"), poly(star_points(32, 30, 11, 5, 5), GOLD_DARK),
            poly(star_points(32, 29, 10, 4.5, 5), GOLD_LIGHT),
            ellipse(20, 18, 6, 3.5, "#ffffff", transform="rotate(-40 20 18)", opacity=0.9), sparkle(52, 10, 6)]


def gift(body="#3fb6e8", dark="#1f7fb8", outline="#124c70"):
    return [rect(6, 26, 52, 34, outline, 8), rect(9, 29, 46, 28, body, 6), rect(9, 47, 46, 10, dark, 5),
            rect(3, 18, 58, 14, outline, 6), rect(6, 20, 52, 9, body, 4), ellipse(16, 23, 7, 2.2, "#ffffff", opacity=0.7),
            rect(27, 18, 10, 42, GOLD_DARK, 3), rect(29, 20, 6, 38, GOLD, 2),
            path("M32,18 Q18,2 12,10 Q8,18 32,18 Z", GOLD, stroke=GOLD_DARK, stroke_width=3, stroke_linejoin="round"),
            path("M32,18 Q46,2 52,10 Q56,18 32,18 Z", GOLD, stroke=GOLD_DARK, stroke_width=3, stroke_linejoin="round"),
            circle(32, 18, 4, GOLD_LIGHT, stroke=GOLD_DARK, stroke_width=2.5)]


def heart_icon(fill="#ff4f6d", outline="#9e1732"):
    return characters.heart(32, 33, 1.12, fill, outline) + [path("M10,32 Q32,52 54,32 L50,42 Q32,60 14,42 Z", outline, opacity=0.3)]


def magnet():
    return [path("M10,10 L26,10 L26,34 Q26,42 32,42 Q38,42 38,34 L38,10 L54,10 L54,34 Q54,58 32,58 Q10,58 10,34 Z",
                 "#2f6fe0", stroke="#143a80", stroke_width=3.5, stroke_linejoin="round"),
            path("M14,36 Q16,52 32,54 Q48,52 50,36", "none", stroke="#1c4fb0", stroke_width=4),
            rect(9, 8, 18, 12, "#e9eef5", 3, stroke="#143a80", stroke_width=3),
            rect(37, 8, 18, 12, "#e9eef5", 3, stroke="#143a80", stroke_width=3),
            ellipse(17, 28, 2.5, 6, "#ffffff", opacity=0.6), sparkle(55, 30, 5)]


def rocket(body="#f4f6fb", fin="#3f7fe8", window=DIAMOND):
    return [path("M26,46 L20,60 L32,54 L44,60 L38,46 Z", "#ffb02e", stroke="#c75a12", stroke_width=2.5, stroke_linejoin="round"),
            path("M22,34 L10,48 L12,54 L24,46 Z", fin, stroke="#1c3f80", stroke_width=3, stroke_linejoin="round"),
            path("M42,34 L54,48 L52,54 L40,46 Z", fin, stroke="#1c3f80", stroke_width=3, stroke_linejoin="round"),
            path("M32,3 Q46,14 44,34 L42,48 L22,48 L20,34 Q18,14 32,3 Z", body, stroke="#39425a", stroke_width=3.5, stroke_linejoin="round"),
            path("M24,40 L40,40 L42,48 L22,48 Z", "#cfd6e6"),
            circle(32, 24, 7, window, stroke="#39425a", stroke_width=3), circle(30, 22, 2.2, "#ffffff")]


def bomb():
    return [circle(30, 38, 22, "#1f2233"), circle(30, 37, 19, "#363a52"), ellipse(22, 29, 6, 4, "#7a7f9e", transform="rotate(-35 22 29)"),
            rect(36, 12, 12, 10, "#5b607a", 3, transform="rotate(35 42 17)"),
            line("M46,12 Q50,4 56,6", "#8b6d47", 3.5),
            poly(star_points(56, 6, 7, 3, 6), "#ffd23f"), circle(56, 6, 2.5, "#ffffff")]


def clock(cx, cy, r):
    return [circle(cx, cy, r, "#ffffff", stroke="#39425a", stroke_width=3),
            line(f"M{cx},{cy} L{cx},{cy - r * 0.62} M{cx},{cy} L{cx + r * 0.5},{cy}", "#39425a", 3)]


def plus(cx, cy, r, fill="#37c85a", outline="#16702e"):
    w = r * 0.62
    d = (f"M{cx - w / 2},{cy - r} L{cx + w / 2},{cy - r} L{cx + w / 2},{cy - w / 2} L{cx + r},{cy - w / 2} L{cx + r},{cy + w / 2} "
         f"L{cx + w / 2},{cy + w / 2} L{cx + w / 2},{cy + r} L{cx - w / 2},{cy + r} L{cx - w / 2},{cy + w / 2} L{cx - r},{cy + w / 2} "
         f"L{cx - r},{cy - w / 2} L{cx - w / 2},{cy - w / 2} Z")
    return [path(d, fill, stroke=outline, stroke_width=3, stroke_linejoin="round")]


def bolt(fill="#ffd23f", outline="#b0700f"):
    return [poly([(38, 3), (12, 36), (28, 36), (22, 61), (52, 24), (35, 24)], fill, stroke=outline, stroke_width=3.5, stroke_linejoin="round"),
            poly([(34, 10), (18, 32), (26, 32)], "#fff4b0")]


def crown():
    return [poly([(8, 48), (6, 18), (20, 32), (32, 10), (44, 32), (58, 18), (56, 48)], GOLD, stroke=GOLD_DARK, stroke_width=3.5, stroke_linejoin="round"),
            rect(8, 46, 48, 10, GOLD_DARK, 4), circle(32, 38, 5, "#ff4f6d", stroke="#9e1732", stroke_width=2.5),
            circle(6, 17, 4, GOLD_LIGHT), circle(32, 9, 4, GOLD_LIGHT), circle(58, 17, 4, GOLD_LIGHT)]


def shield():
    return [path("M32,4 L56,12 Q56,44 32,60 Q8,44 8,12 Z", "#6fd0ff", stroke="#1f6fb0", stroke_width=3.5, stroke_linejoin="round"),
            path("M32,10 L50,16 Q50,42 32,54 Z", "#3fa5e8"), path("M16,16 L30,12 L30,30 L16,30 Z", "#ffffff", opacity=0.5)]


def cloud_blob(fill, outline, rim=None):
    circles = [(20, 38, 13), (32, 28, 16), (46, 36, 13), (32, 44, 13)]
    out = []
    if rim:
        out += [circle(x, y, r + 5, rim, opacity=0.55) for x, y, r in circles]
    out += [circle(x, y, r + 2.5, outline) for x, y, r in circles]
    out += [circle(x, y, r, fill) for x, y, r in circles]
    return out


def angry_eyes(cx, cy, colour=INK):
    return [poly([(cx - 13, cy - 6), (cx - 3, cy - 1), (cx - 4, cy + 4), (cx - 12, cy + 2)], colour),
            poly([(cx + 13, cy - 6), (cx + 3, cy - 1), (cx + 4, cy + 4), (cx + 12, cy + 2)], colour)]


def badge(inner, ring="#7fd3ff", scale=0.8):
    """A status cell: a dark disc with a coloured ring and the icon inside (96 x 96)."""
    return [circle(48, 48, 45, "#1f2033", opacity=0.9), circle(48, 48, 40, "none", stroke=ring, stroke_width=5),
            at(inner, 48 - 32 * scale, 48 - 32 * scale, scale)]


def card(name):
    c = characters.CHARS[name]
    return [rect(9, 2, 46, 60, c["outline"], 8), rect(12, 5, 40, 54, c["card"], 6),
            rect(12, 44, 40, 15, c["light"], 0, opacity=0.6), at(characters.body(name), 14, 14, 0.28),
            at(characters.hat(name), 14, 9, 0.28), sparkle(46, 12, 5)]


def draw():
    write("Collectables/Diamond1", 64, 64, gem("blue"))
    write("Collectables/Diamond2", 64, 64, gem("green"))
    write("Collectables/Diamond3", 64, 64, gem("purple"))
    write("Collectables/Gold", 64, 64, coin())
    write("Collectables/Box", 64, 64, gift())
    write("Collectables/BoxSmall", 128, 128, [at(gift(), 0, 4, 2.0)])
    write("Collectables/BoxBG", 64, 64, [circle(32, 32, 30, "#ffffff", opacity=0.45), circle(32, 32, 28, "none", stroke="#ffffff", stroke_width=3.5, opacity=0.9),
                                         sparkle(52, 12, 6), sparkle(12, 50, 4)])
    write("Collectables/Rocket", 64, 64, rocket())
    write("Collectables/Magnet", 64, 64, magnet())
    write("Collectables/Life", 64, 64, heart_icon())
    write("Collectables/Bomb", 64, 64, bomb())
    # Hazards that ride on platforms like collectables.
    write("Collectables/Mist", 64, 64, cloud_blob("#d9cfe8", "#8a5a9e", rim=MAGENTA) + angry_eyes(32, 36, "#5a2a70"))
    gas = [(22, 38, 15), (40, 26, 18), (60, 24, 17), (76, 38, 14), (48, 44, 15)]
    write("Collectables/Gas", 96, 64, [circle(x, y, r + 5, MAGENTA, opacity=0.5) for x, y, r in gas] +
          [circle(x, y, r + 2.5, TOXIC_DARK) for x, y, r in gas] + [circle(x, y, r, TOXIC) for x, y, r in gas] +
          [circle(x - r * 0.35, y - r * 0.45, r * 0.22, "#d6ff9e") for x, y, r in gas[:4]] + angry_eyes(48, 36))
    write("Collectables/GasTexture", 96, 64, [circle(x, y, r, "#d6ff9e", opacity=0.7) for x, y, r in ((20, 20, 6), (76, 18, 5), (86, 44, 7), (12, 46, 5), (48, 8, 4))])

    write("Items/Diamond", 64, 64, gem("blue"))
    write("Items/Gold", 64, 64, coin())
    write("Items/Life", 64, 64, heart_icon())
    write("Items/Magnet", 64, 64, magnet())
    write("Items/Bomb", 64, 64, bomb())
    write("Items/RocketSmall", 64, 64, rocket())
    for name, file in (("Robin", "CharCardRobin"), ("Molly", "CharCardMolly"), ("Baby", "CharCardMonush"), ("Bird", "CharCardBird")):
        write(f"Items/{file}", 64, 64, card(name))

    write("Abilities/Bomb", 64, 64, bomb())
    write("Abilities/Life", 64, 64, heart_icon() + plus(32, 32, 10, "#ffffff", "#9e1732"))
    write("Abilities/Magnet", 64, 64, magnet())
    write("Abilities/Rocket", 64, 64, rocket())

    write("Stats/EnergyLevel", 64, 64, bolt() + plus(50, 50, 10))
    write("Stats/Life", 64, 64, heart_icon() + plus(50, 50, 10))
    write("Stats/MagnetDuration", 64, 64, [at(magnet(), 0, 0, 0.82)] + clock(48, 48, 13))
    write("Stats/RocketSmall", 64, 64, rocket() + plus(52, 50, 9))
    write("Stats/RocketStart", 64, 64, [at(rocket(), 0, 0, 0.85), poly([(50, 30), (50, 60)], "none"),
                                        line("M48,34 L48,60", "#39425a", 3), poly([(48, 34), (62, 39), (48, 44)], "#37c85a", stroke="#16702e", stroke_width=2.5)])

    write("Talents/Energy", 64, 64, [circle(32, 32, 31, "#fff3c4")] + [at(bolt(), 6, 4, 0.8)] + clock(48, 48, 12))
    write("Talents/Rich", 64, 64, [circle(32, 32, 31, "#d8f3ff"), at(gem("blue"), 2, 8, 0.62), at(gem("blue"), 22, 14, 0.62), at(coin(), 30, 30, 0.5)])
    write("Talents/RocketStart", 64, 64, [circle(32, 32, 31, "#e2ecff"), at(rocket(), 10, 4, 0.7), line("M14,58 L50,58", "#39425a", 3, stroke_dasharray="5 4")])
    write("Talents/Strong", 64, 64, [circle(32, 32, 31, "#ffe0e6"), at(heart_icon(), 6, 6, 0.75)] + plus(46, 46, 10))

    write("Status/Magnet", 96, 96, badge(magnet()))
    write("Status/Shield", 96, 96, badge(shield()))
    write("Status/SpawnDiamond", 96, 96, badge(gem("blue"), ring=GOLD))
    write("Status/ToxicGas", 96, 96, badge(cloud_blob(TOXIC, TOXIC_DARK) + angry_eyes(32, 36), ring=MAGENTA))
