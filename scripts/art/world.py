"""Platforms of the seven themes (144 x 40: the player stands on the top edge at y = 8) with their textures,
the background decorations (256 x 256 silhouettes in one colour, squashed and faded by the game), the
backdrop and the wind streak."""

import math

from kit import (BAND, BASE, DEEP, HI, MID, Rand, circle, circle_shaded, ellipse, fmt, group, line, path, poly, rect,
                 rrect_shaded, smooth_closed, smooth_open, squash_from_top, star_points, write)

PW, PH = 144, 40


def slab(x0=4, x1=140, top=8, bottom=38, r=12):
    return rrect_shaded(x0, top, x1 - x0, bottom - top, r, band=0.28, hi_share=0.12)


# ---- platforms ----

def forest_platforms():
    t = "Platforms/Forest"
    # A log: bark, a cut end with its rings, a tuft of leaves.
    def log(tufts):
        out = slab(6, 132, 10, 38, 13)
        out += [ellipse(130, 24, 11, 14, BAND), ellipse(130, 23, 8, 11, MID),
                ellipse(130, 23, 4.5, 6.5, "none", stroke=BAND, stroke_width=3)]
        for x, ang in tufts:
            out += [ellipse(x - 6, 10, 9, 5, BAND, transform=f"rotate({ang} {x - 6} 10)"),
                    ellipse(x + 6, 9, 9, 5, BASE, transform=f"rotate({-ang} {x + 6} 9)")]
        return out
    write(f"{t}/Platform1", PW, PH, log([(30, -25), (92, -20)]))
    write(f"{t}/Platform2", PW, PH, log([(56, -30)]) + [line("M36,20 L60,20", DEEP, 3), line("M76,30 L104,30", DEEP, 3)])
    # A branch with leaves at both ends.
    branch = [path("M8,26 Q72,12 136,24 L136,36 Q72,26 8,38 Z", BAND), path("M8,24 Q72,10 136,22 L136,31 Q72,20 8,33 Z", BASE)]
    for x, y, a in ((12, 16, -150), (20, 12, -100), (128, 14, -30), (118, 10, -80), (70, 8, -95)):
        r = math.radians(a)
        branch += [ellipse(x + 9 * math.cos(r), y + 9 * math.sin(r), 10, 5.5, MID, transform=f"rotate({a} {fmt(x + 9 * math.cos(r))} {fmt(y + 9 * math.sin(r))})")]
    branch.append(line("M16,22 Q72,10 128,20", HI, 3))
    write(f"{t}/Platform3", PW, PH, branch)
    # Texture: bark streaks.
    write(f"{t}/Texture", PW, PH, [line(f"M{x},{y} L{x + w},{y}", HI, 3) for x, y, w in
                                   ((14, 18, 30), (54, 16, 22), (90, 20, 26), (24, 28, 18), (64, 30, 34), (106, 28, 14))])


def sea_platforms():
    t = "Platforms/Sea"
    def reef(bumps, seed):
        out = slab(4, 140, 12, 38, 13)
        rnd = Rand(seed)
        for x in bumps:
            r = rnd.uniform(7, 10)
            out += [circle(x, 13, r, BAND), circle(x, 12, r - 2, BASE), circle(x - r * 0.35, 10 - r * 0.2, 2, HI)]
        return out
    write(f"{t}/Platform1", PW, PH, reef((22, 52, 90, 120), 1))
    write(f"{t}/Platform2", PW, PH, reef((30, 72, 112), 2) + [circle(48, 27, 4, DEEP), circle(98, 29, 3, DEEP)])
    # A slab with a branch of coral standing on one end.
    coral = slab(4, 140, 14, 38, 12)
    coral += [line("M118,16 L118,2 M118,8 L110,0 M118,10 L127,2", BAND, 6), line("M26,16 L26,6 M26,9 L20,3", BAND, 5)]
    write(f"{t}/Platform3", PW, PH, coral)
    write(f"{t}/Texture", PW, PH, [circle(x, y, r, "none", stroke=HI, stroke_width=3) for x, y, r in
                                   ((20, 24, 4), (40, 30, 3), (62, 22, 5), (84, 30, 3), (104, 23, 4), (124, 30, 3))])


def desert_platforms():
    t = "Platforms/Desert"
    blocks = slab(4, 140, 10, 38, 6) + [line("M50,12 L50,34", DEEP, 3), line("M96,12 L96,34", DEEP, 3)]
    write(f"{t}/Platform1", PW, PH, blocks)
    slab2 = slab(6, 138, 10, 38, 10) + [line("M10,24 L134,24", DEEP, 3), line("M72,12 L72,24", DEEP, 3),
                                        line("M38,24 L38,34", DEEP, 3), line("M106,24 L106,34", DEEP, 3)]
    write(f"{t}/Platform2", PW, PH, slab2)
    write(f"{t}/Texture", PW, PH, [circle(x, y, 2, HI) for x, y in
                                   ((16, 18), (30, 28), (44, 20), (62, 30), (78, 18), (88, 28), (112, 20), (126, 30))])


def lava_platforms():
    t = "Platforms/Lava"
    def basalt(pts, cracks):
        top = min(y for _, y in pts)
        out = [poly(pts, BAND), squash_from_top(poly(pts, BASE), top, 0.74)]
        out.append(line(f"M{pts[1][0] + 4},{top + 3} L{pts[2][0] - 4},{top + 3}", HI, 3))
        out += [line(c, DEEP, 3) for c in cracks]
        return out
    write(f"{t}/Platform1", PW, PH, basalt([(4, 20), (16, 8), (128, 8), (140, 20), (132, 38), (12, 38)],
                                             ["M44,12 L52,22 L46,32", "M98,14 L92,24 L100,34"]))
    write(f"{t}/Platform2", PW, PH, basalt([(6, 18), (22, 8), (70, 10), (120, 7), (138, 18), (128, 38), (16, 38)],
                                             ["M70,12 L64,24 L72,34"]))
    write(f"{t}/Platform3", PW, PH, basalt([(4, 22), (12, 10), (60, 8), (132, 10), (140, 24), (130, 38), (10, 38)],
                                             ["M30,12 L36,22", "M110,12 L104,22 L112,32"]))
    # Texture: glowing seams (the texture colour is lighter than the rock), inside every shape above.
    write(f"{t}/Texture", PW, PH, [line("M24,26 L40,22 L54,28 L72,24", HI, 3), line("M84,28 L100,24 L118,27", HI, 3)])


def cloud_platforms():
    t = "Platforms/Cloud"
    def puff(cs):
        out = [circle(x, y, r, BAND) for x, y, r in cs] + [rect(8, 20, 128, 18, BAND, 9)]
        out += [circle(x, y - 2, r - 2, BASE) for x, y, r in cs] + [rect(10, 20, 124, 12, BASE, 6)]
        out += [circle(x - r * 0.35, y - r * 0.5, r * 0.22, HI) for x, y, r in cs]
        return out
    write(f"{t}/Platform1", PW, PH, puff([(24, 22, 15), (54, 18, 19), (88, 18, 18), (118, 22, 15)]))
    write(f"{t}/Platform2", PW, PH, puff([(22, 24, 13), (48, 18, 17), (78, 16, 19), (108, 20, 16), (128, 25, 11)]))
    write(f"{t}/Texture", PW, PH, [ellipse(x, 28, 10, 4, HI) for x in (30, 62, 94, 118)])


def space_platforms():
    t = "Platforms/Space"
    def deck(lights, fins):
        out = slab(10, 134, 10, 34, 12)
        if fins:
            out += [poly([(10, 16), (2, 30), (2, 36), (16, 32)], BAND), poly([(134, 16), (142, 30), (142, 36), (128, 32)], BAND)]
        out += [rect(30, 30, 84, 8, DEEP, 4)]
        out += [circle(x, 22, 3.5, MID) for x in lights]
        return out
    write(f"{t}/Platform1", PW, PH, deck((36, 60, 84, 108), False))
    write(f"{t}/Platform2", PW, PH, deck((48, 72, 96), True))
    write(f"{t}/Platform3", PW, PH, slab(6, 138, 10, 34, 6) + [rect(56, 30, 32, 8, DEEP, 3), line("M48,14 L48,30", DEEP, 3),
                                                               line("M96,14 L96,30", DEEP, 3)])
    write(f"{t}/Texture", PW, PH, [line("M18,16 L126,16", HI, 2.5), circle(24, 24, 2.5, HI), circle(120, 24, 2.5, HI)])


def color_platforms():
    t = "Platforms/Color"
    write(f"{t}/Platform1", PW, PH, slab(6, 138, 8, 38, 15))
    tiles = slab(6, 138, 8, 38, 6) + [line(f"M{x},10 L{x},36", DEEP, 3) for x in (39, 72, 105)]
    write(f"{t}/Platform2", PW, PH, tiles)
    write(f"{t}/Texture", PW, PH, [rect(x, 16, 14, 10, HI, 3) for x in (16, 49, 82, 115)])


# ---- background decorations: one silhouette each, shaded only by greys ----

BW = 256


def two_tone(d, top, band=0.2):
    return [path(d, BAND), squash_from_top(path(d, BASE), top, 1 - band)]


def forest_bg():
    t = "Background/Forest"
    # A pine: three tiers on a trunk.
    pine = [rect(116, 190, 24, 60, BAND, 6)]
    for i, (y, w) in enumerate(((40, 60), (90, 84), (140, 108))):
        pine += [poly([(128, y - 36), (128 + w, y + 62), (128 - w, y + 62)], BAND),
                 poly([(128, y - 34), (128 + w - 8, y + 50), (128 - w + 8, y + 50)], BASE)]
    write(f"{t}/Item1", BW, BW, pine)
    # A round tree.
    tree = [path("M118,250 L122,150 Q100,130 86,136 Q112,120 124,140 L128,110 L136,140 Q150,118 170,128 Q150,132 136,152 L140,250 Z", BAND)]
    tree += [circle(128, 86, 70, BAND), circle(84, 110, 44, BAND), circle(174, 108, 46, BAND)]
    tree += [circle(126, 80, 64, BASE), circle(86, 104, 38, BASE), circle(170, 102, 40, BASE), circle(100, 56, 16, HI)]
    write(f"{t}/Item2", BW, BW, tree)
    # A bush.
    write(f"{t}/Item3", BW, BW, [circle(x, y, r, BAND) for x, y, r in ((70, 170, 60), (128, 140, 70), (190, 172, 56))] +
          [rect(20, 170, 216, 80, BAND, 30)] +
          [circle(x, y - 6, r - 6, BASE) for x, y, r in ((70, 170, 60), (128, 140, 70), (190, 172, 56))] +
          [circle(104, 96, 14, HI)])
    # A big leaf.
    write(f"{t}/Item4", BW, BW, [path("M128,248 Q30,160 60,70 Q90,10 128,8 Q166,10 196,70 Q226,160 128,248 Z", BAND),
                                 path("M128,236 Q40,156 68,72 Q94,20 128,18 Q162,20 188,72 Q216,156 128,236 Z", BASE),
                                 line("M128,240 L128,30", BAND, 8)] +
          [line(f"M128,{y} L{128 + s * 56},{y - 44}", BAND, 6) for y in (90, 140, 190) for s in (-1, 1)])
    # A toadstool.
    write(f"{t}/Item5", BW, BW, [path("M100,250 Q96,170 110,130 L146,130 Q160,170 156,250 Z", BAND),
                                 path("M20,140 Q24,40 128,32 Q232,40 236,140 Q128,160 20,140 Z", BAND),
                                 path("M28,132 Q32,48 128,40 Q224,48 228,132 Q128,146 28,132 Z", BASE),
                                 circle(90, 84, 16, MID), circle(160, 70, 12, MID), circle(190, 110, 10, MID)])


def sea_bg():
    t = "Background/Sea"
    fish = [path("M30,128 Q90,50 170,96 L236,56 L224,128 L236,200 L170,160 Q90,206 30,128 Z", BAND),
            path("M36,124 Q92,58 168,98 L224,68 L216,124 L40,124 Z", BASE),
            circle(84, 112, 14, MID), circle(84, 112, 6, BAND), line("M120,80 Q136,128 120,176", BAND, 8)]
    write(f"{t}/Item1", BW, BW, fish)
    bubbles = []
    for x, y, r in ((80, 200, 40), (150, 120, 30), (110, 60, 20), (180, 40, 14), (60, 110, 16)):
        bubbles += [circle(x, y, r, "none", stroke=BASE, stroke_width=max(6, r * 0.22)), ellipse(x - r * 0.4, y - r * 0.4, r * 0.22, r * 0.14, HI)]
    write(f"{t}/Item2", BW, BW, bubbles)
    kelp = []
    for x, h in ((80, 30), (130, 10), (180, 50)):
        kelp.append(line(f"M{x},256 Q{x + 30},200 {x},150 Q{x - 30},100 {x},{h + 40} Q{x + 16},{h + 16} {x + 4},{h}", BASE, 18))
        kelp += [ellipse(x + 18, 180, 16, 7, BAND, transform=f"rotate(-30 {x + 18} 180)"), ellipse(x - 18, 110, 16, 7, BAND, transform=f"rotate(30 {x - 18} 110)")]
    write(f"{t}/Item3", BW, BW, kelp)
    coral = [line("M128,256 L128,150 M128,190 L70,130 L60,70 M70,130 L30,110 M128,160 L186,110 L200,50 M186,110 L230,96 M128,150 L120,60", BAND, 26),
             line("M128,252 L128,150 M128,190 L70,130 L60,70 M70,130 L30,110 M128,160 L186,110 L200,50 M186,110 L230,96 M128,150 L120,60", BASE, 16)]
    write(f"{t}/Item4", BW, BW, coral)


def desert_bg():
    t = "Background/Desert"
    write(f"{t}/Item1", BW, BW, two_tone("M0,230 Q70,150 150,170 Q210,186 256,160 L256,256 L0,256 Z", 150))
    write(f"{t}/Item2", BW, BW, [rect(100, 40, 56, 216, BAND, 28), rect(100, 40, 48, 200, BASE, 24),
                                 path("M100,150 L60,150 Q40,150 40,130 L40,90", "none", stroke=BAND, stroke_width=30, stroke_linecap="round"),
                                 path("M156,120 L196,120 Q216,120 216,100 L216,64", "none", stroke=BAND, stroke_width=30, stroke_linecap="round"),
                                 path("M100,146 L62,146 Q46,146 46,130 L46,92", "none", stroke=BASE, stroke_width=20, stroke_linecap="round"),
                                 path("M156,116 L194,116 Q210,116 210,100 L210,66", "none", stroke=BASE, stroke_width=20, stroke_linecap="round")])
    write(f"{t}/Item3", BW, BW, [poly([(128, 30), (250, 240), (6, 240)], BAND), poly([(128, 30), (170, 240), (6, 240)], BASE)] +
          [line(f"M{fmt(128 - (y - 30) * 0.58)},{y} L{fmt(128 + (y - 30) * 0.58)},{y}", BAND, 5) for y in (100, 150, 200)])
    write(f"{t}/Item4", BW, BW, [circle(128, 128, 70, BASE)] +
          [line(f"M{fmt(128 + 90 * math.cos(math.radians(a)))},{fmt(128 + 90 * math.sin(math.radians(a)))} "
                f"L{fmt(128 + 118 * math.cos(math.radians(a)))},{fmt(128 + 118 * math.sin(math.radians(a)))}", BASE, 12)
           for a in range(0, 360, 30)])


def lava_bg():
    t = "Background/Lava"
    write(f"{t}/Item1", BW, BW, [poly([(0, 256), (90, 90), (166, 90), (256, 256)], BAND), poly([(0, 256), (90, 90), (128, 90), (150, 256)], BASE),
                                 path("M90,90 Q100,110 118,96 Q136,116 166,90 Z", HI),
                                 circle(118, 50, 24, MID), circle(146, 28, 18, MID), circle(100, 22, 14, MID)])
    write(f"{t}/Item2", BW, BW, [poly([(20, 240), (40, 170), (100, 140), (150, 176), (130, 240)], BAND),
                                 poly([(120, 240), (150, 150), (210, 130), (240, 200), (236, 240)], BAND),
                                 poly([(30, 232), (46, 176), (100, 150), (138, 180), (120, 232)], BASE),
                                 poly([(130, 232), (156, 160), (206, 142), (230, 200), (228, 232)], BASE)])
    write(f"{t}/Item3", BW, BW, [circle(x, y, r, BASE) for x, y, r in ((90, 180, 50), (150, 150, 58), (110, 100, 44), (170, 80, 36), (130, 46, 28))])
    write(f"{t}/Item4", BW, BW, [poly(star_points(x, y, r, r * 0.45, 4, 0), BASE) for x, y, r in ((80, 80, 46), (170, 140, 34), (100, 190, 26), (190, 50, 20))])


def cloud_bg():
    t = "Background/Cloud"
    def cloud(cs, base_y):
        out = [circle(x, y, r, BAND) for x, y, r in cs] + [rect(cs[0][0], base_y - 30, cs[-1][0] - cs[0][0], 40, BAND, 20)]
        out += [circle(x, y - 6, r - 6, BASE) for x, y, r in cs]
        return out
    write(f"{t}/Item1", BW, BW, cloud([(50, 160, 40), (110, 120, 60), (176, 140, 50), (214, 168, 32)], 190))
    write(f"{t}/Item2", BW, BW, cloud([(40, 150, 30), (96, 120, 46), (150, 110, 52), (206, 146, 36)], 176))
    write(f"{t}/Item3", BW, BW, [line("M128,176 Q118,210 134,250", BAND, 6),
                                 path("M128,14 Q206,14 206,90 Q206,150 128,176 Q50,150 50,90 Q50,14 128,14 Z", BAND),
                                 path("M128,14 Q200,14 200,86 Q200,140 128,164 Q56,140 56,86 Q56,14 128,14 Z", BASE),
                                 ellipse(96, 56, 14, 24, HI)])
    write(f"{t}/Item4", BW, BW, [path("M128,10 Q220,10 220,96 Q220,150 160,186 L96,186 Q36,150 36,96 Q36,10 128,10 Z", BAND),
                                 path("M128,10 Q212,10 212,92 Q212,140 158,174 L98,174 Q44,140 44,92 Q44,10 128,10 Z", BASE),
                                 path("M128,10 Q160,60 150,174 M128,10 Q96,60 106,174", "none", stroke=BAND, stroke_width=6),
                                 line("M104,186 L110,214 M152,186 L146,214", BAND, 5), rect(104, 212, 48, 34, BAND, 8)])
    write(f"{t}/Item5", BW, BW, [poly([(128, 20), (210, 110), (128, 200), (46, 110)], BAND), poly([(128, 20), (200, 106), (128, 106), (56, 106)], BASE),
                                 line("M128,200 Q110,226 140,240 Q160,250 146,256", BAND, 5),
                                 line("M128,20 L128,200 M46,110 L210,110", BAND, 4)])


def space_bg():
    t = "Background/Space"
    write(f"{t}/Item1", BW, BW, circle_shaded(128, 128, 100) + [path("M40,110 Q128,90 216,120", "none", stroke=MID, stroke_width=12),
                                                                 path("M50,160 Q128,150 206,170", "none", stroke=MID, stroke_width=10)])
    write(f"{t}/Item2", BW, BW, [ellipse(128, 132, 122, 30, "none", stroke=BAND, stroke_width=14, transform="rotate(-15 128 132)")] +
          circle_shaded(128, 128, 66) + [path("M8,150 Q128,190 246,118", "none", stroke=BASE, stroke_width=14)])
    write(f"{t}/Item3", BW, BW, [poly(star_points(128, 128, 110, 46, 5), BAND), poly(star_points(128, 122, 100, 42, 5), BASE)])
    write(f"{t}/Item4", BW, BW, [path("M150,20 A108,108 0 1 0 236,170 A90,90 0 1 1 150,20 Z", BASE)])
    write(f"{t}/Item5", BW, BW, [path("M20,236 L150,106 L170,126 Z", MID), path("M40,236 L160,116 L150,106 Z", BAND)] +
          circle_shaded(178, 78, 48))


def color_bg():
    t = "Background/Color"
    write(f"{t}/Item1", BW, BW, [circle(128, 128, 110, BAND), circle(128, 118, 100, BASE)])
    write(f"{t}/Item2", BW, BW, [poly([(128, 14), (246, 230), (10, 230)], BAND), poly([(128, 28), (228, 212), (28, 212)], BASE)])
    write(f"{t}/Item3", BW, BW, [rect(20, 20, 216, 216, BAND, 40), rect(20, 20, 216, 190, BASE, 40)])


def other():
    write("Background/Backdrop", 64, 64, [rect(0, 0, 64, 64, HI)])
    write("Effects/WindStrip", 8, 128, [rect(2, 0, 4, 128, HI, 2, opacity=0.9)])


def draw():
    forest_platforms()
    sea_platforms()
    desert_platforms()
    lava_platforms()
    cloud_platforms()
    space_platforms()
    color_platforms()
    forest_bg()
    sea_bg()
    desert_bg()
    lava_bg()
    cloud_bg()
    space_bg()
    color_bg()
    other()
