"""Wall pieces of the seven themes (640 x 256: ten units across, one level high, the inner edge on the right),
their two textures and decoration (clipped to the piece), the view pieces of the themes whose walls step out
to the edge, and each piece's contact outline beside its picture, made from the same edge as the picture."""

import json
import math
import os

from kit import (BAND, BASE, DEEP, HI, MID, ROOT, Rand, circle, circle_shaded, ellipse, fmt, group, line, path,
                 poly, rect, smooth_closed, smooth_open, squash_from_top, star_points, write)

W, H = 640, 256
OUTLINE_LEFT = 448  # the contact area reaches three units in from the edge: deep enough for any hop


def bulge(joint, peak, samples=16, power=1.0, top=0, bottom=H):
    """An inner edge that bulges out from `joint` at both ends to `peak` in the middle: x(y) is concave, so
    the piece's area left of it is convex and the contact outline can follow it exactly."""
    pts = []
    for i in range(samples + 1):
        y = top + (bottom - top) * i / samples
        s = math.sin(math.pi * (y - top) / (bottom - top)) ** power
        pts.append((joint + (peak - joint) * s, y))
    return pts


def check_convex_edge(edge):
    # x(y) concave: the slopes only fall.
    slopes = [(edge[i + 1][0] - edge[i][0]) / (edge[i + 1][1] - edge[i][1]) for i in range(len(edge) - 1)]
    for a, b in zip(slopes, slopes[1:]):
        assert b <= a + 1e-6, f"edge not convex: {edge}"


def write_outline(picture, edge):
    check_convex_edge(edge)
    polygon = [[OUTLINE_LEFT, 0]] + [[round(x, 1), round(y, 1)] for x, y in edge] + [[OUTLINE_LEFT, H]]
    for x, y in polygon:
        assert 0 <= x <= W and 0 <= y <= H
    with open(os.path.join(ROOT, picture + ".json"), "w") as f:
        json.dump({"outline": [polygon]}, f, indent=1)
        f.write("\n")


def body_path(edge, left=-4):
    d = f"M{left},0"
    for x, y in edge:
        d += f" L{fmt(x)},{fmt(y)}"
    return d + f" L{left},{H} Z"


def offset_edge(edge, dx):
    return [(x + dx, y) for x, y in edge]


def piece(edge, extras_back=(), extras_front=(), band=0.1, rim=True):
    """The piece: its body with the darker band at the bottom and a highlight along the inner edge."""
    d = body_path(edge)
    out = list(extras_back)
    out.append(path(d, BAND))
    out.append(squash_from_top(path(d, BASE), 0, 1 - band))
    if rim:
        out.append(line(smooth_open(offset_edge(edge, -10)[1:-1]), HI, 7, opacity=0.9))
    out.extend(extras_front)
    return out


def write_wall(theme, n, edge, back=(), front=(), band=0.1, rim=True):
    name = f"Walls/{theme}/Wall{n}"
    write(name, W, H, piece(edge, back, front, band, rim))
    write_outline(name, edge)


# ---- Forest: a hedge of leaves with vines, trunks in the platforms and the background ----

def leaf(cx, cy, length, angle, fill=BASE, vein=MID):
    a = math.radians(angle)
    ex, ey = cx + length * math.cos(a), cy + length * math.sin(a)
    nx, ny = -math.sin(a) * length * 0.38, math.cos(a) * length * 0.38
    mx, my = (cx + ex) / 2, (cy + ey) / 2
    d = (f"M{fmt(cx)},{fmt(cy)} Q{fmt(mx + nx)},{fmt(my + ny)} {fmt(ex)},{fmt(ey)} "
         f"Q{fmt(mx - nx)},{fmt(my - ny)} {fmt(cx)},{fmt(cy)} Z")
    return [path(d, fill), line(f"M{fmt(cx)},{fmt(cy)} L{fmt(cx + (ex - cx) * 0.8)},{fmt(cy + (ey - cy) * 0.8)}", vein, 3)]


def leafy_edge(edge, seed, size=24, every=2):
    """Round leaf clusters along the edge, sticking out past it (seen, not touched): soft lobes with a leaf
    or two drawn in, never points, so that the hedge never reads as a hazard."""
    rnd = Rand(seed)
    back, front = [], []
    for i, (x, y) in enumerate(edge):
        if i % every or y < 8 or y > H - 8:
            continue
        r = size + rnd.uniform(-4, 5)
        back.append(circle(x - r * 0.35, y + 3, r, BAND))
        front.append(circle(x - r * 0.42, y - 1, r * 0.86, BASE))
        front += leaf(x - r * 0.9, y + r * 0.15, r * 0.8, rnd.uniform(-50, -20), MID, BAND)
        front.append(circle(x - r * 0.62, y - r * 0.42, r * 0.22, HI))
    return back, front


def forest():
    t = "Forest"
    e1 = bulge(586, 608)
    b, f = leafy_edge(e1, 3)
    write_wall(t, 1, e1, back=b, front=f, rim=False)
    e2 = bulge(580, 612)
    branch = [line("M540,132 Q590,124 626,112", BAND, 18), line("M540,130 Q590,122 626,110", MID, 10)]
    branch += [circle(628, 104, 18, BAND), circle(626, 100, 15, BASE), circle(620, 94, 4, HI)]
    b, f = leafy_edge(e2, 11)
    write_wall(t, 2, e2, back=b, front=f + branch, rim=False)
    e3 = bulge(590, 604)
    vine = [line("M596,0 Q582,60 600,120 Q616,180 594,256", BAND, 7)]
    vine += leaf(600, 70, 20, 60, MID, BAND) + leaf(594, 150, 20, 120, MID, BAND) + leaf(602, 210, 18, 70, MID, BAND)
    b, f = leafy_edge(e3, 7, every=3)
    write_wall(t, 3, e3, back=b, front=f + vine, rim=False)
    # Texture: hanging vines with small leaves; sub-texture: leaf veins in the body.
    tex = []
    for i, x in enumerate(range(380, 620, 56)):
        d = f"M{x},0 Q{x - 18},64 {x},128 Q{x + 18},192 {x},256"
        tex.append(line(d, HI, 7))
        for k, y in enumerate(range(24, 256, 48)):
            dx = math.sin((y / 256) * 2 * math.pi) * 12
            tex += leaf(x + dx, y, 18, -30 if (k + i) % 2 else 210, HI, HI)
    write(f"Walls/{t}/Texture", W, H, tex)
    sub = []
    rnd = Rand(5)
    for k in range(14):
        cx, cy = rnd.uniform(120, 600), rnd.uniform(20, 236)
        sub += leaf(cx, cy, rnd.uniform(26, 40), rnd.uniform(0, 360), HI, BAND)
    write(f"Walls/{t}/SubTexture", W, H, sub)
    # Decoration: a flower, drawn light so the palette's item colour shows.
    petals = []
    for k in range(5):
        a = math.radians(-90 + 72 * k)
        petals.append(ellipse(48 + 20 * math.cos(a), 48 + 20 * math.sin(a), 16, 11, BASE,
                              transform=f"rotate({fmt(-90 + 72 * k)} {fmt(48 + 20 * math.cos(a))} {fmt(48 + 20 * math.sin(a))})"))
    write(f"Walls/{t}/Item", 96, 96, [circle(48, 50, 40, BAND, opacity=0.35)] + petals + [circle(48, 48, 12, BAND), circle(45, 45, 5, HI)])
    # View pieces: a bush that carries the lower wall on up to the edge.
    for n, top in ((1, 24), (2, 40)):
        lobes = []
        for i, x in enumerate(range(10, 500, 44)):
            lobes.append(circle(x, top + 22 + (i % 2) * 6, 30 + (i % 3) * 4, BAND))
        lobes2 = [circle(x, top + 18 + (i % 2) * 6, 26 + (i % 3) * 4, BASE) for i, x in enumerate(range(10, 500, 44))]
        body = [rect(0, top + 20, 500, H - top - 20, BAND, 0), rect(0, top + 20, 500, H - top - 60, BASE)]
        hil = [circle(x - 8, top + 6 + (i % 2) * 6, 7, HI) for i, x in enumerate(range(10, 500, 44))]
        write(f"Walls/{t}/WallView{n}", 512, 256, lobes + body + lobes2 + hil)


# ---- Sea: reef rock with coral knobs, kelp and shells ----

def knobs(edge, seed, every=2, r=(9, 15)):
    rnd = Rand(seed)
    out = []
    for i, (x, y) in enumerate(edge):
        if i % every or y < 10 or y > H - 10:
            continue
        rr = rnd.uniform(*r)
        out += [circle(x - rr * 0.3, y, rr, BAND), circle(x - rr * 0.4, y - rr * 0.2, rr * 0.82, BASE),
                circle(x - rr * 0.6, y - rr * 0.45, rr * 0.25, HI)]
    return out


def sea():
    t = "Sea"
    e1 = bulge(594, 616)
    write_wall(t, 1, e1, front=knobs(e1, 2))
    e2 = bulge(588, 622, power=0.8)
    holes = [circle(596, 60, 9, DEEP), circle(604, 170, 7, DEEP), circle(584, 216, 6, DEEP)]
    write_wall(t, 2, e2, front=knobs(e2, 9, every=3, r=(12, 18)) + holes)
    # Texture: pores and bubbles; sub-texture: kelp ribbons.
    tex = []
    rnd = Rand(4)
    for k in range(46):
        cx, cy, rr = rnd.uniform(300, 620), rnd.uniform(8, 248), rnd.uniform(4, 11)
        tex.append(circle(cx, cy, rr, "none", stroke=HI, stroke_width=4))
    write(f"Walls/{t}/Texture", W, H, tex)
    sub = []
    for i, x in enumerate(range(340, 620, 70)):
        d = f"M{x},256 Q{x + 22},200 {x},150 Q{x - 22},100 {x},50 Q{x + 16},20 {x + 4},0"
        sub.append(line(d, HI, 12))
    write(f"Walls/{t}/SubTexture", W, H, sub)
    # Decoration: a scallop shell.
    ribs = [line(f"M48,80 L{fmt(48 + 36 * math.cos(math.radians(a)))},{fmt(80 + 36 * -abs(math.sin(math.radians(a))) - 10)}", BAND, 4)
            for a in range(200, 341, 28)]
    shell = [path("M10,62 Q12,14 48,12 Q84,14 86,62 Q70,84 48,86 Q26,84 10,62 Z", BAND),
             path("M14,58 Q16,18 48,16 Q80,18 82,58 Q68,76 48,78 Q28,76 14,58 Z", BASE),
             rect(36, 78, 24, 12, BAND, 5)]
    write(f"Walls/{t}/Item", 96, 96, shell + ribs + [ellipse(36, 30, 10, 6, HI)])


# ---- Desert: sandstone blocks, a cactus now and then ----

def desert():
    t = "Desert"
    e1 = [(590, 0), (602, 8), (606, 20), (607, 236), (603, 250), (592, 256)]
    write_wall(t, 1, e1, front=[line("M420,128 L604,128", DEEP, 5)])
    e2 = [(586, 0), (606, 10), (612, 30), (613, 226), (608, 246), (588, 256)]
    write_wall(t, 2, e2, front=[line("M420,86 L608,86", DEEP, 5), line("M420,172 L610,172", DEEP, 5),
                                line("M520,86 L520,172", DEEP, 5)])
    e3 = [(592, 0), (614, 14), (620, 40), (620, 216), (614, 242), (592, 256)]
    write_wall(t, 3, e3, front=[line("M430,128 L616,128", DEEP, 5), circle(590, 70, 5, DEEP), circle(570, 196, 4, DEEP)])
    # Texture: brick courses; sub-texture: sand specks and cracks.
    tex = []
    for row, y in enumerate(range(0, 256, 32)):
        tex.append(line(f"M0,{y + 30} L640,{y + 30}", HI, 5))
        for x in range(-64 + (row % 2) * 48, 640, 96):
            tex.append(line(f"M{x},{y} L{x},{y + 30}", HI, 5))
    write(f"Walls/{t}/Texture", W, H, tex)
    sub = []
    rnd = Rand(8)
    for k in range(60):
        sub.append(circle(rnd.uniform(300, 630), rnd.uniform(4, 252), rnd.uniform(2, 4.5), HI))
    sub.append(line("M560,20 L570,44 L562,66 L574,92", HI, 4))
    sub.append(line("M480,160 L492,182 L486,204", HI, 4))
    write(f"Walls/{t}/SubTexture", W, H, sub)
    # Decoration: a cactus with round arms (the item colour is the cactus green).
    cactus = [rect(38, 14, 22, 78, BAND, 11), rect(38, 14, 18, 70, BASE, 9),
              path("M38,58 L22,58 Q14,58 14,50 L14,34", "none", stroke=BAND, stroke_width=12, stroke_linecap="round"),
              path("M60,48 L74,48 Q82,48 82,40 L82,26", "none", stroke=BAND, stroke_width=12, stroke_linecap="round"),
              path("M38,56 L22,56 Q16,56 16,50 L16,34", "none", stroke=BASE, stroke_width=8, stroke_linecap="round"),
              path("M60,46 L74,46 Q80,46 80,40 L80,26", "none", stroke=BASE, stroke_width=8, stroke_linecap="round"),
              line("M44,22 L44,80", HI, 3), rect(30, 86, 38, 8, DEEP, 4)]
    write(f"Walls/{t}/Item", 96, 96, cactus)
    # View pieces: a dune, and a sandstone ledge.
    write(f"Walls/{t}/WallView1", 512, 256, [
        path("M0,60 Q120,16 260,34 Q400,52 506,40 L506,256 L0,256 Z", BAND),
        path("M0,52 Q120,10 260,28 Q400,46 506,34 L506,226 L0,226 Z", BASE),
        line("M40,44 Q140,16 250,32", HI, 6), line("M300,60 Q380,70 470,54", MID, 5)])
    write(f"Walls/{t}/WallView2", 512, 256, [
        rect(0, 24, 506, 232, BAND, 14), rect(0, 24, 506, 204, BASE, 14), rect(12, 34, 482, 10, HI, 5),
        line("M0,96 L506,96", DEEP, 5), line("M0,168 L506,168", DEEP, 5), line("M160,96 L160,168", DEEP, 5),
        line("M360,24 L360,96", DEEP, 5), line("M420,168 L420,256", DEEP, 5)])


# ---- Lava: basalt columns with cracks and embers ----

def lava():
    t = "Lava"
    e1 = [(586, 0), (612, 44), (616, 64), (616, 192), (612, 212), (586, 256)]
    write_wall(t, 1, e1, front=[line("M586,0 L560,128 L586,256", DEEP, 5), line("M470,0 L470,256", MID, 5)])
    e2 = [(580, 0), (618, 56), (622, 80), (622, 176), (618, 200), (580, 256)]
    crack = [line("M600,80 L584,110 L598,136 L580,170", DEEP, 6)]
    write_wall(t, 2, e2, front=[line("M580,0 L548,128 L580,256", DEEP, 5)] + crack)
    e3 = [(592, 0), (608, 28), (612, 48), (612, 208), (608, 228), (592, 256)]
    write_wall(t, 3, e3, front=[line("M592,0 L576,128 L592,256", DEEP, 5), line("M460,40 L520,40", MID, 5)])
    # Texture: branching cracks; sub-texture: the columns' joints.
    tex = []
    rnd = Rand(12)
    for k in range(7):
        x, y = rnd.uniform(330, 600), rnd.uniform(0, 200)
        pts = [(x, y)]
        for s in range(4):
            x += rnd.uniform(-22, 22)
            y += rnd.uniform(14, 26)
            pts.append((x, y))
        tex.append(line("M" + " L".join(f"{fmt(a)},{fmt(b)}" for a, b in pts), HI, 6))
    write(f"Walls/{t}/Texture", W, H, tex)
    sub = [line(f"M{x},0 L{x - 20},128 L{x},256", HI, 6) for x in range(330, 620, 64)]
    sub += [line(f"M{x - 20},128 L{x + 44},128", HI, 4) for x in range(330, 560, 128)]
    write(f"Walls/{t}/SubTexture", W, H, sub)
    # Decoration: a glowing crystal cluster (the item colour is the lava's amber).
    crystals = [poly([(30, 88), (24, 40), (36, 18), (46, 44), (42, 88)], BAND),
                poly([(44, 90), (42, 30), (56, 6), (68, 32), (64, 90)], BASE),
                poly([(62, 90), (66, 50), (78, 36), (86, 58), (78, 90)], MID),
                poly([(52, 30), (56, 12), (60, 32), (56, 60)], HI)]
    write(f"Walls/{t}/Item", 96, 96, [circle(54, 60, 40, BASE, opacity=0.25)] + crystals)
    # View pieces: basalt ledges, three heights.
    for n, top in ((1, 24), (2, 36), (3, 52)):
        body = [poly([(0, top + 14), (30, top), (480, top), (506, top + 20), (506, 256), (0, 256)], BAND),
                poly([(0, top + 12), (30, top - 2), (478, top - 2), (504, top + 16), (504, 226), (0, 226)], BASE),
                line(f"M34,{top + 8} L474,{top + 8}", HI, 6)]
        for x in range(60, 500, 90):
            body.append(line(f"M{x},{top + 20} L{x - 16},{140 + top / 2} L{x},226", DEEP, 5))
        write(f"Walls/{t}/WallView{n}", 512, 256, body)


# ---- Cloud: big soft puffs, balloons ----

def puffs(edge, seed, r=(20, 30)):
    rnd = Rand(seed)
    out_back, out_front = [], []
    for i, (x, y) in enumerate(edge):
        if i % 3 or y < 6 or y > H - 6:
            continue
        rr = rnd.uniform(*r)
        out_back.append(circle(x - rr * 0.5, y, rr, BAND))
        out_front += [circle(x - rr * 0.55, y - rr * 0.12, rr * 0.9, BASE), circle(x - rr * 0.75, y - rr * 0.45, rr * 0.3, HI)]
    return out_back, out_front


def cloud():
    t = "Cloud"
    e1 = bulge(582, 620, power=0.7)
    b, f = puffs(e1, 5)
    write_wall(t, 1, e1, back=b, front=f, rim=False)
    e2 = bulge(578, 626, power=0.6)
    b, f = puffs(e2, 17, (24, 34))
    write_wall(t, 2, e2, back=b, front=f, rim=False)
    tex = []
    rnd = Rand(21)
    for k in range(16):
        cx, cy, rr = rnd.uniform(300, 600), rnd.uniform(10, 246), rnd.uniform(14, 30)
        tex.append(ellipse(cx, cy, rr * 1.5, rr, HI))
    write(f"Walls/{t}/Texture", W, H, tex)
    sub = [line(f"M{x},{y} q30,-14 60,0 q30,14 60,0", HI, 6) for x, y in ((360, 40), (420, 110), (330, 180), (450, 230))]
    write(f"Walls/{t}/SubTexture", W, H, sub)
    # Decoration: a balloon on its string.
    balloon = [line("M48,66 Q40,78 50,86 Q58,92 50,96", BAND, 3),
               path("M48,6 Q78,6 78,34 Q78,58 48,68 Q18,58 18,34 Q18,6 48,6 Z", BAND),
               path("M48,6 Q76,6 76,32 Q76,52 48,62 Q20,52 20,32 Q20,6 48,6 Z", BASE),
               poly([(44, 66), (52, 66), (48, 72)], BAND), ellipse(36, 22, 7, 10, HI)]
    write(f"Walls/{t}/Item", 96, 96, balloon)


# ---- Space: station hull with rivets and portholes ----

def space():
    t = "Space"
    e1 = [(596, 0), (612, 16), (614, 30), (614, 226), (612, 240), (596, 256)]
    rivets = [circle(596, y, 4.5, DEEP) for y in range(32, 240, 32)]
    write_wall(t, 1, e1, front=rivets + [line("M430,128 L610,128", DEEP, 4)])
    e2 = [(590, 0), (616, 26), (620, 44), (620, 212), (616, 230), (590, 256)]
    port = [circle(570, 128, 30, DEEP), circle(570, 128, 23, MID), ellipse(562, 120, 9, 6, HI)]
    write_wall(t, 2, e2, front=port + [circle(600, y, 4.5, DEEP) for y in (40, 70, 186, 216)])
    tex = []
    for x in range(320, 640, 80):
        tex.append(line(f"M{x},0 L{x},256", HI, 4))
    for y in range(0, 257, 64):
        tex.append(line(f"M300,{y} L640,{y}", HI, 4))
    for x in range(320, 640, 80):
        for y in range(8, 256, 64):
            tex += [circle(x + 8, y + 4, 3.5, HI), circle(x + 72, y + 4, 3.5, HI)]
    write(f"Walls/{t}/Texture", W, H, tex)
    sub = []
    for y in (96, 208):
        for x in range(340, 620, 36):
            sub.append(poly([(x, y), (x + 18, y), (x + 8, y + 20), (x - 10, y + 20)], HI))
    write(f"Walls/{t}/SubTexture", W, H, sub)
    # Decoration: a small ringed planet.
    planet = circle_shaded(48, 48, 24) + [
        ellipse(48, 50, 44, 10, "none", stroke=BAND, stroke_width=6, transform="rotate(-18 48 50)"),
        path("M22,42 Q48,34 74,40", "none", stroke=MID, stroke_width=4)]
    write(f"Walls/{t}/Item", 96, 96, [ellipse(48, 50, 44, 10, "none", stroke=MID, stroke_width=6, transform="rotate(-18 48 50)")] + planet)


# ---- Color: plain geometric tiles ----

def color():
    t = "Color"
    e1 = [(600, 0), (606, 6), (607, 250), (600, 256)]
    grid = [line(f"M{x},0 L{x},256", DEEP, 4) for x in (416, 480, 544)]
    grid += [line(f"M380,{y} L604,{y}", DEEP, 4) for y in (64, 128, 192)]
    write_wall(t, 1, e1, front=grid, rim=True)
    e2 = [(596, 0), (610, 10), (612, 24), (612, 232), (610, 246), (596, 256)]
    grid2 = [line(f"M380,{y} L608,{y}", DEEP, 4) for y in (85, 171)]
    for y0, y1, xs in ((0, 85, (448, 544)), (85, 171, (400, 496, 592)), (171, 256, (448, 544))):
        grid2 += [line(f"M{x},{y0} L{x},{y1}", DEEP, 4) for x in xs]
    write_wall(t, 2, e2, front=grid2)
    # These walls keep no texture or decoration in the Color theme; plain tiles if a palette ever asks.
    write(f"Walls/{t}/Texture", W, H, [rect(x + 6, y + 6, 52, 52, HI, 8) for x in range(384, 640, 64) for y in range(0, 256, 64)])
    write(f"Walls/{t}/SubTexture", W, H, [circle(x + 32, y + 32, 10, HI) for x in range(384, 640, 64) for y in range(0, 256, 64)])
    write(f"Walls/{t}/Item", 96, 96, [rect(14, 14, 68, 68, BAND, 14), rect(14, 14, 68, 58, BASE, 14), rect(24, 20, 48, 8, HI, 4)])


def draw():
    forest()
    sea()
    desert()
    lava()
    cloud()
    space()
    color()
