"""Hazards: bats and spiders (two frames each), the platform spike, barrier halves, the rolling guard,
cannons and their balls, the shards they burst into; the lava and its bricks; the player's rocket, flame,
puffs and explosion. Hazards are spiky or angular and carry warm marks (red tips, yellow-and-black stripes,
glowing eyes) in parts of their own that keep their colour; their bodies are greys the palette tints."""

import math

from kit import (BAND, BASE, DANGER, DANGER_DARK, DEEP, EMBER, HI, INK, MID, WARN, circle, ellipse, fmt, group,
                 line, path, poly, rect, star_points, write)

OUT = "#6e6e6e"  # the outline grey of tinted hazard bodies: a dark edge in every palette
EDGE = "#3a1612"  # the outline hazards keep in every palette, drawn in their untinted layers


def spike():
    teeth = [(6, 54, 14, 14, 22), (20, 54, 29, 3, 38), (36, 54, 45, 14, 52)]
    body, tips = [], []
    for x0, yb, xt, yt, x1 in teeth:
        body.append(poly([(x0, yb), (xt, yt), (x1, yb)], BASE, stroke=OUT, stroke_width=3, stroke_linejoin="round"))
        body.append(poly([(xt, yt + 6), (x1 - 3, yb - 1), (xt + 2, yb - 1)], BAND))
        tips.append(poly([(xt, yt), (xt - 3.2, yt + 12), (xt + 3.2, yt + 12)], DANGER))
    body = [rect(3, 44, 52, 12, OUT, 5)] + body + [rect(5, 46, 48, 8, MID, 4)]
    tips = [poly([(x0, yb), (xt, yt), (x1, yb)], "none", stroke=EDGE, stroke_width=3, stroke_linejoin="round")
            for x0, yb, xt, yt, x1 in teeth] + tips
    tips += [rect(10, 47, 38, 6, WARN, 3)] + [poly([(x, 53), (x + 5, 47), (x + 9, 47), (x + 4, 53)], INK) for x in (12, 22, 32, 40)]
    write("Traps/Spike", 58, 58, body)
    write("Traps/SpikeTips", 58, 58, tips)


def bat():
    # Body (trap texture colour): round with pointed ears; the eyes layer keeps its colours (red glow, fangs).
    body = [poly([(12, 16), (14, 0), (24, 10)], BASE, stroke=OUT, stroke_width=3, stroke_linejoin="round"),
            poly([(40, 16), (38, 0), (28, 10)], BASE, stroke=OUT, stroke_width=3, stroke_linejoin="round"),
            ellipse(26, 26, 18, 16, OUT), ellipse(26, 25, 15, 13.5, BASE), ellipse(26, 32, 12, 6, BAND),
            ellipse(20, 17, 4, 2.5, HI)]
    write("Traps/BatBody", 52, 44, body)
    eyes = [ellipse(19, 23, 6, 5, "#ffcf3f"), ellipse(33, 23, 6, 5, "#ffcf3f"),
            poly([(14, 20), (24, 22), (22, 26), (15, 25)], DANGER), poly([(38, 20), (28, 22), (30, 26), (37, 25)], DANGER),
            circle(20, 24, 1.6, INK), circle(32, 24, 1.6, INK),
            poly([(21, 31), (24, 31), (22.5, 37)], "#ffffff"), poly([(28, 31), (31, 31), (29.5, 37)], "#ffffff"),
            line("M19,19 L25,22 M33,19 L27,22", INK, 2.5)]
    write("Traps/BatEyes", 52, 44, eyes)

    def wings(up):
        out = []
        for s in (-1, 1):
            root = (52 + s * 10, 30)
            tip = (52 + s * 50, 6 if up else 46)
            mid = (52 + s * 34, 2 if up else 52)
            lower = [(52 + s * 44, 30 if up else 50), (52 + s * 34, 24 if up else 40), (52 + s * 24, 32 if up else 42)]
            pts = [root, mid, tip] + lower + [(52 + s * 12, 38)]
            out.append(poly(pts, BASE, stroke=OUT, stroke_width=3, stroke_linejoin="round"))
            out.append(line(f"M{root[0]},{root[1]} L{lower[1][0]},{lower[1][1]} M{root[0]},{root[1]} L{tip[0]},{tip[1]}", BAND, 3))
        return out
    write("Traps/BatWingsUp", 104, 56, wings(True))
    write("Traps/BatWingsDown", 104, 56, wings(False))


def spider():
    body = [ellipse(26, 22, 14, 12, OUT), ellipse(26, 21, 11.5, 10, BASE),
            ellipse(26, 38, 18, 14, OUT), ellipse(26, 37, 15, 11.5, BASE), ellipse(26, 42, 12, 6, BAND),
            ellipse(20, 32, 4, 2.5, HI)]
    for s in (-1, 1):
        body.append(poly([(26 + s * 6, 30), (26 + s * 14, 27), (26 + s * 9, 33)], MID))
    write("Traps/SpiderBody", 52, 52, body)
    eyes = [circle(21, 19, 3.6, DANGER), circle(31, 19, 3.6, DANGER), circle(17, 14, 2.2, DANGER), circle(35, 14, 2.2, DANGER),
            circle(20.2, 18.2, 1.2, "#ffd0c8"), circle(30.2, 18.2, 1.2, "#ffd0c8"),
            poly([(22, 27), (25, 27), (23, 33)], "#ffffff"), poly([(27, 27), (30, 27), (29, 33)], "#ffffff"),
            # The warning mark on its back.
            poly([(22, 34), (30, 34), (27, 39), (30, 44), (22, 44), (25, 39)], DANGER, stroke=DANGER_DARK, stroke_width=1.5)]
    write("Traps/SpiderEyes", 52, 52, eyes)

    def legs(up):
        out = []
        for s in (-1, 1):
            for i, y in enumerate((14, 24, 34, 44)):
                knee = (42 + s * (20 + 4 * (i % 2)), y - (14 if up else 4) + i * 2)
                foot = (42 + s * 40, y + (2 if up else 12))
                d = f"M{42 + s * 8},{y} L{fmt(knee[0])},{fmt(knee[1])} L{fmt(foot[0])},{fmt(foot[1])}"
                out += [line(d, OUT, 7.5), line(d, BASE, 4)]
        return out
    write("Traps/SpiderLegsUp", 84, 56, legs(True))
    write("Traps/SpiderLegsDown", 84, 56, legs(False))


def guard():
    teeth = star_points(42, 42, 41, 31, 12, -90)
    write("Traps/Guard", 84, 84, [poly(teeth, BASE, stroke=OUT, stroke_width=3, stroke_linejoin="round"),
                                  circle(42, 42, 28, MID), circle(42, 45, 26, BAND), circle(42, 41, 25, MID),
                                  path("M20,32 A24,24 0 0 1 42,17", "none", stroke=HI, stroke_width=4, stroke_linecap="round")])
    spokes = []
    for k in range(3):
        a = math.radians(k * 60)
        spokes.append(line(f"M{fmt(42 - 20 * math.cos(a))},{fmt(42 - 20 * math.sin(a))} L{fmt(42 + 20 * math.cos(a))},{fmt(42 + 20 * math.sin(a))}", BASE, 6))
    write("Traps/GuardTexture", 84, 84, [circle(42, 42, 21, "none", stroke=BASE, stroke_width=5)] + spokes + [circle(42, 42, 8, BASE)])
    write("Traps/GuardHub", 84, 84, [poly(teeth, "none", stroke=EDGE, stroke_width=3, stroke_linejoin="round"),
                                     circle(42, 42, 6, DANGER, stroke=DANGER_DARK, stroke_width=2.5), circle(40.5, 40.5, 1.8, "#ffd0c8")] +
          [poly([(42 + 40 * math.cos(math.radians(a)), 42 + 40 * math.sin(math.radians(a))),
                 (42 + 33 * math.cos(math.radians(a - 6)), 42 + 33 * math.sin(math.radians(a - 6))),
                 (42 + 33 * math.cos(math.radians(a + 6)), 42 + 33 * math.sin(math.radians(a + 6)))], DANGER)
           for a in range(-90, 270, 30)])


def barrier():
    # The bar, tiled along its length (64 wide, 44 high).
    write("Traps/BarrierBody", 64, 44, [rect(0, 4, 64, 36, OUT), rect(0, 7, 64, 30, BASE), rect(0, 28, 64, 9, BAND),
                                        rect(0, 10, 64, 4, HI), circle(32, 22, 4, MID, stroke=OUT, stroke_width=2)])
    write("Traps/BarrierTexture", 64, 44, [poly([(8, 37), (22, 7), (32, 7), (18, 37)], HI), poly([(40, 37), (54, 7), (64, 7), (50, 37)], HI)])
    # The spiked head: three teeth pointing at the gap.
    teeth = [(2, 4), (42, 12), (16, 22), (42, 35), (16, 48), (42, 58), (2, 66)]
    write("Traps/BarrierSpike", 44, 70, [poly(teeth, BASE, stroke=OUT, stroke_width=3, stroke_linejoin="round"),
                                         poly([(2, 50), (30, 54), (2, 64)], BAND), rect(0, 10, 10, 50, MID, 3)])
    write("Traps/BarrierSpikeTips", 44, 70, [poly(teeth, "none", stroke=EDGE, stroke_width=3, stroke_linejoin="round"),
                                             poly([(42, 12), (31, 9), (31, 15)], DANGER), poly([(42, 35), (30, 31.5), (30, 38.5)], DANGER),
                                             poly([(42, 58), (31, 55), (31, 61)], DANGER),
                                             rect(1, 14, 8, 42, WARN, 2)] + [poly([(1, y), (9, y - 6), (9, y - 1), (1, y + 5)], INK) for y in (22, 34, 46)])


def cannon():
    body = [rect(6, 8, 72, 68, OUT, 18), rect(9, 11, 66, 62, BASE, 15), rect(9, 52, 66, 21, BAND, 10),
            path("M64,20 L240,14 Q254,14 254,28 L254,56 Q254,70 240,70 L64,64 Z", OUT),
            path("M66,23 L240,17 Q251,17 251,29 L251,55 Q251,67 240,67 L66,61 Z", BASE),
            path("M66,50 L251,52 L251,55 Q251,67 240,67 L66,61 Z", BAND),
            line("M72,28 L236,23", HI, 4),
            rect(226, 8, 32, 68, OUT, 8), rect(229, 11, 26, 62, MID, 6), rect(229, 52, 26, 21, BAND, 5),
            rect(96, 18, 12, 48, MID, 4), circle(42, 42, 13, MID, stroke=OUT, stroke_width=3)]
    write("Traps/Cannon", 262, 84, body)
    # Warning band near the muzzle and the red eye on its back, in their own colours.
    band_x0, band_x1, y0, y1 = 170, 218, 21, 63
    stripes = [rect(band_x0, y0, band_x1 - band_x0, y1 - y0, WARN)]
    for x in range(band_x0 - 24, band_x1, 16):
        a, b = max(x, band_x0), min(x + 8, band_x1)
        # Parallelograms leaning right, cut to the band.
        pts = [(max(band_x0, min(band_x1, x + 24)), y0), (max(band_x0, min(band_x1, x + 32)), y0),
               (max(band_x0, min(band_x1, x + 8)), y1), (max(band_x0, min(band_x1, x)), y1)]
        stripes.append(poly(pts, INK))
    stripes += [circle(42, 42, 8, DANGER, stroke=DANGER_DARK, stroke_width=2.5), circle(40, 40, 2.5, "#ffd0c8")]
    write("Traps/CannonStripes", 262, 84, stripes)
    ball = [poly(star_points(19, 19, 18.5, 13, 8, -90), "#3a3550", stroke="#1c1a28", stroke_width=2.5, stroke_linejoin="round"),
            circle(19, 19, 12, "#4d4868"), circle(15, 15, 4, "#8a84ad")]
    write("Traps/CannonBall", 38, 38, ball)
    write("Traps/CannonBallTexture", 38, 38, [line("M11,21 L17,19 L21,24 L27,20", EMBER, 2.5), circle(19, 19, 3, "#ffd23f")])
    write("Traps/Flash", 64, 64, [poly(star_points(32, 32, 31, 14, 8), "#ff7a1f"), poly(star_points(32, 32, 20, 9, 8, -67), "#ffc83a"),
                                  circle(32, 32, 8, "#fff4c2")])
    write("Traps/Shard", 24, 24, [poly([(4, 16), (10, 3), (21, 8), (17, 21)], "#ffffff"), poly([(10, 3), (21, 8), (14, 11)], "#e0e0e0")])


def lava():
    # The surface: wave crests glowing on top, down to the colour of the body below it (122, 15, 30).
    w, h = 1664, 102
    crest = "M0,34 " + " ".join(f"Q{x + 52},{10} {x + 104},34" for x in range(0, w, 104)) + f" L{w},{h} L0,{h} Z"
    inner = "M0,44 " + " ".join(f"Q{x + 52},{22} {x + 104},44" for x in range(0, w, 104)) + f" L{w},{h} L0,{h} Z"
    glow = "M0,40 " + " ".join(f"Q{x + 52},{16} {x + 104},40" for x in range(0, w, 104))
    bubbles = [circle(x, 70 + (i % 3) * 8, 5 + (i % 2) * 3, "#ff5a1f", opacity=0.7) for i, x in enumerate(range(60, w, 150))]
    write("Lava/Surface", w, h, ['<defs><linearGradient id="lava" x1="0%" y1="0%" x2="0%" y2="100%">'
                                 '<stop offset="0%" stop-color="#ff6a1f"/><stop offset="45%" stop-color="#d8261c"/>'
                                 '<stop offset="100%" stop-color="#7a0f1e"/></linearGradient></defs>',
                                 path(crest, "#ffb02e"), path(inner, "url(#lava)"), line(glow, "#ffe08a", 6, opacity=0.9)] + bubbles)
    write("Lava/Brick", 96, 96, [poly([(10, 30), (30, 8), (72, 10), (90, 36), (84, 80), (50, 90), (14, 76)], "#3b2027", stroke="#1f0f14", stroke_width=4, stroke_linejoin="round"),
                                 poly([(16, 34), (32, 14), (70, 16), (84, 38), (80, 60), (18, 56)], "#59303a"),
                                 line("M30,40 L44,52 L40,68 M44,52 L62,46 L70,60", "#ff8a1f", 6),
                                 line("M30,40 L44,52 L40,68 M44,52 L62,46 L70,60", "#ffe08a", 2.5),
                                 poly([(34, 18), (50, 16), (42, 24)], "#8a5560")])
    write("Lava/Ember", 24, 24, [circle(12, 12, 11, "#ff9a2e", opacity=0.55), circle(12, 12, 7, "#ffc83a"), circle(11, 11, 3.5, "#fff4c2")])


def player_parts():
    write("Player/Rocket", 80, 128, [
        path("M22,74 L4,104 L8,116 L26,100 Z", "#3f7fe8", stroke="#1c3f80", stroke_width=4, stroke_linejoin="round"),
        path("M58,74 L76,104 L72,116 L54,100 Z", "#3f7fe8", stroke="#1c3f80", stroke_width=4, stroke_linejoin="round"),
        path("M40,4 Q66,26 62,72 L58,108 L22,108 L18,72 Q14,26 40,4 Z", "#f4f6fb", stroke="#39425a", stroke_width=4.5, stroke_linejoin="round"),
        path("M22,92 L58,92 L58,108 L22,108 Z", "#cfd6e6"), path("M40,4 Q52,14 56,28 L24,28 Q28,14 40,4 Z", "#ff5a4e"),
        circle(40, 52, 12, "#4fc3ff", stroke="#39425a", stroke_width=4), circle(36, 48, 3.5, "#ffffff"),
        rect(30, 106, 20, 12, "#5b607a", 3)])
    write("Player/Flame", 48, 80, [path("M24,78 Q4,50 10,26 Q16,10 24,2 Q32,10 38,26 Q44,50 24,78 Z", "#ff6a1f"),
                                   path("M24,70 Q12,48 16,30 Q20,18 24,12 Q28,18 32,30 Q36,48 24,70 Z", "#ffb02e"),
                                   path("M24,58 Q18,44 20,32 Q22,26 24,22 Q26,26 28,32 Q30,44 24,58 Z", "#fff1b8")])
    write("Player/Puff", 32, 32, [circle(16, 16, 14, "#ffffff", opacity=0.9), circle(12, 12, 5, "#ffffff")])
    burst = [poly(star_points(80, 80, 78, 40, 10), "#ff5a1f"), poly(star_points(80, 80, 56, 30, 10, -72), "#ffb02e"),
             circle(80, 80, 26, "#fff1b8")]
    burst += [circle(x, y, r, "#5b607a", opacity=0.8) for x, y, r in ((30, 40, 9), (132, 50, 7), (120, 128, 10), (36, 124, 6))]
    write("Player/Explosion", 160, 160, burst)
    write("Effects/Spark", 16, 16, [poly(star_points(8, 8, 8, 2.5, 4), "#ffffff"), circle(8, 8, 2.5, "#ffffff")])
    # The magnet's reach: a cool ring with a sparkle, drawn light for its own tint.
    write("Effects/MagnetCircle", 128, 128, [circle(64, 64, 60, "none", stroke="#ffffff", stroke_width=5, opacity=0.85),
                                             circle(64, 64, 52, "none", stroke="#ffffff", stroke_width=3, opacity=0.4, stroke_dasharray="10 12")])


def draw():
    spike()
    bat()
    spider()
    guard()
    barrier()
    cannon()
    lava()
    player_parts()
