"""The four characters: body (128 x 128, standing on its feet at the bottom edge), jump pose, hat (128 x 64,
brim along the lower third, where it sits on the head), life icon, portrait and the four partial portraits
of a locked character (its silhouette and the cards collected so far). The player is the one character with
a face and eyes: they keep their own colours in every palette."""

from kit import INK, circle, ellipse, group, line, path, poly, rect, write

CHARS = {
    "Robin": dict(body="#e8483d", dark="#a52a23", outline="#6e1a16", belly="#ffe2b8", light="#ff8d80",
                  card="#ffd9a8", beak="#ffa92e"),
    "Molly": dict(body="#a066dc", dark="#6d3fa3", outline="#46256e", belly="#ffd0e6", light="#c99bf0",
                  card="#f6d2ff", beak=None),
    "Baby": dict(body="#55b3f0", dark="#2f7cb8", outline="#1c4d75", belly="#e2f5ff", light="#9ad6ff",
                 card="#d4f0ff", beak=None),
    "Bird": dict(body="#ffc83a", dark="#d08a16", outline="#8a5510", belly="#fff1c4", light="#ffe27e",
                 card="#ffe0a0", beak="#ff8a2a"),
}


def eyes(cx, cy, gap, look=(0, 0), wide=False, lashes=False):
    out = []
    ry = 15 if wide else 13
    for s in (-1, 1):
        x = cx + s * gap
        out += [ellipse(x, cy, 11.5, ry, "#ffffff", stroke=INK, stroke_width=3),
                circle(x + 1.5 * s * 0 + look[0] + 1.5, cy + look[1] + 2, 6.5, INK),
                circle(x + look[0] + 4, cy + look[1] - 1.5, 2.6, "#ffffff")]
        if lashes:
            out.append(line(f"M{x + s * 8},{cy - ry + 2} l{s * 6},-6 M{x + s * 2},{cy - ry - 1} l{s * 3},-7", INK, 3))
    return out


def body_shape(c, cx, cy, rx, ry):
    return [ellipse(cx, cy, rx, ry, c["outline"]),
            ellipse(cx, cy, rx - 4, ry - 4, c["dark"]),
            ellipse(cx, cy - (ry - 4) * 0.1, (rx - 4) * 0.97, (ry - 4) * 0.9, c["body"]),
            ellipse(cx - rx * 0.38, cy - ry * 0.55, rx * 0.22, ry * 0.13, c["light"],
                    transform=f"rotate(-28 {cx - rx * 0.38} {cy - ry * 0.55})")]


def face(name, c, cx, cy, jump=False):
    out = []
    out += eyes(cx, cy, 17, look=(0, -3) if jump else (0, 0), wide=jump, lashes=name == "Molly")
    out += [ellipse(cx - 30, cy + 16, 7, 4.5, "#ff7f9e", opacity=0.7), ellipse(cx + 30, cy + 16, 7, 4.5, "#ff7f9e", opacity=0.7)]
    if c["beak"]:
        out.append(path(f"M{cx - 9},{cy + 12} Q{cx},{cy + 8} {cx + 9},{cy + 12} Q{cx},{cy + 26} {cx - 9},{cy + 12} Z", c["beak"],
                        stroke=c["outline"], stroke_width=3, stroke_linejoin="round"))
    elif jump:
        out.append(ellipse(cx, cy + 20, 6, 7, INK))
    else:
        out.append(line(f"M{cx - 9},{cy + 17} Q{cx},{cy + 26} {cx + 9},{cy + 17}", INK, 4))
    if name == "Baby" and not jump:
        out.append(circle(cx, cy + 21, 5, "#ffd84a", stroke=c["outline"], stroke_width=3))
    return out


def feet(c, cx, y, spread, tucked=False):
    out = []
    for s in (-1, 1):
        x = cx + s * spread
        if tucked:
            out.append(ellipse(x, y, 10, 7, c["beak"] or c["dark"], stroke=c["outline"], stroke_width=3))
        else:
            out.append(ellipse(x, y, 14, 7, c["beak"] or c["dark"], stroke=c["outline"], stroke_width=3))
    return out


def arms(c, cx, cy, rx, up=False):
    """Two little wings at the sides: down and out when standing, raised for the hop."""
    out = []
    for s in (-1, 1):
        x = cx + s * (rx - 4)
        ang = s * (-40 if up else 35)
        y = cy - (14 if up else -6)
        ox = x + s * (6 if up else 4)
        out += [ellipse(ox, y, 10, 18, c["outline"], transform=f"rotate({ang} {ox} {y})"),
                ellipse(ox, y, 6.5, 14.5, c["dark"], transform=f"rotate({ang} {ox} {y})")]
    return out


def body(name, jump=False):
    c = CHARS[name]
    if jump:
        cx, cy, rx, ry = 64, 62, 44, 54
        out = arms(c, cx, cy, rx, up=True) + feet(c, cx, 118, 16, tucked=True) + body_shape(c, cx, cy, rx, ry)
        out.append(ellipse(cx, cy + 26, 26, 22, c["belly"]))
        out += face(name, c, cx, cy - 8, jump=True)
        # Motion lines under the feet: this pose is the hop.
        out += [line("M40,126 L36,128 M88,126 L92,128", c["outline"], 3, opacity=0.5)]
    else:
        cx, cy, rx, ry = 64, 70, 50, 50
        out = feet(c, cx, 120, 20) + arms(c, cx, cy + 6, rx) + body_shape(c, cx, cy, rx, ry)
        out.append(ellipse(cx, cy + 24, 30, 24, c["belly"]))
        out += face(name, c, cx, cy - 6)
    return out


def hat(name):
    c = CHARS[name]
    if name == "Robin":
        return [path("M22,48 Q22,10 64,8 Q106,10 106,48 Z", c["outline"]),
                path("M26,46 Q26,14 64,12 Q102,14 102,46 Z", c["dark"]),
                path("M26,42 Q28,16 64,14 Q100,16 102,42 Z", c["body"]),
                ellipse(48, 24, 10, 5, c["light"], transform="rotate(-20 48 24)"),
                rect(10, 42, 108, 14, c["outline"], 7), rect(13, 44, 102, 9, c["belly"], 4.5),
                circle(64, 9, 8, c["belly"], stroke=c["outline"], stroke_width=3)]
    if name == "Molly":
        return [path("M64,38 L22,14 Q10,10 12,28 L14,50 Q16,64 30,56 Z", c["dark"], stroke=c["outline"], stroke_width=4, stroke_linejoin="round"),
                path("M64,38 L106,14 Q118,10 116,28 L114,50 Q112,64 98,56 Z", c["dark"], stroke=c["outline"], stroke_width=4, stroke_linejoin="round"),
                path("M58,36 L26,20 Q18,18 20,30 L22,46 Q24,54 32,50 Z", c["body"]),
                path("M70,36 L102,20 Q110,18 108,30 L106,46 Q104,54 96,50 Z", c["body"]),
                circle(64, 40, 12, c["belly"], stroke=c["outline"], stroke_width=4), circle(60, 36, 3.5, c["light"])]
    if name == "Baby":
        return [path("M14,56 Q12,10 64,8 Q116,10 114,56 L100,56 Q98,26 64,24 Q30,26 28,56 Z", c["outline"]),
                path("M18,54 Q18,14 64,12 Q110,14 110,54 L102,54 Q100,22 64,20 Q28,22 26,54 Z", c["dark"]),
                path("M22,50 Q24,16 64,15 Q104,16 106,50 L100,50 Q96,22 64,21 Q32,22 28,50 Z", c["body"]),
                path("M60,14 Q50,0 62,2 Q72,4 66,14 Z", c["belly"], stroke=c["outline"], stroke_width=3),
                path("M16,54 Q8,60 14,64 M112,54 Q120,60 114,64", "none", stroke=c["belly"], stroke_width=5, stroke_linecap="round")]
    # Bird: a crest of three feathers.
    return [path("M50,58 Q36,34 40,8 Q54,26 60,50 Z", c["dark"], stroke=c["outline"], stroke_width=4, stroke_linejoin="round"),
            path("M78,58 Q92,34 90,10 Q74,26 68,50 Z", c["dark"], stroke=c["outline"], stroke_width=4, stroke_linejoin="round"),
            path("M56,60 Q52,30 64,2 Q76,30 72,60 Z", c["beak"], stroke=c["outline"], stroke_width=4, stroke_linejoin="round"),
            path("M62,50 Q60,32 64,14", "none", stroke=c["light"], stroke_width=4, stroke_linecap="round")]


def heart(cx, cy, s, fill, outline, shine="#ffffff"):
    d = (f"M{cx},{cy + 24 * s} C{cx - 30 * s},{cy + 4 * s} {cx - 30 * s},{cy - 22 * s} {cx - 14 * s},{cy - 24 * s} "
         f"C{cx - 6 * s},{cy - 25 * s} {cx},{cy - 18 * s} {cx},{cy - 12 * s} "
         f"C{cx},{cy - 18 * s} {cx + 6 * s},{cy - 25 * s} {cx + 14 * s},{cy - 24 * s} "
         f"C{cx + 30 * s},{cy - 22 * s} {cx + 30 * s},{cy + 4 * s} {cx},{cy + 24 * s} Z")
    return [path(d, fill, stroke=outline, stroke_width=4, stroke_linejoin="round"),
            ellipse(cx - 12 * s, cy - 12 * s, 5 * s, 3.5 * s, shine, transform=f"rotate(-35 {cx - 12 * s} {cy - 12 * s})")]


def life(name):
    c = CHARS[name]
    out = heart(32, 34, 1.1, c["body"], c["outline"])
    out.append(path(f"M8,30 Q32,50 56,30 L54,40 Q32,60 10,40 Z", c["dark"], opacity=0.5))
    return out


def full(name, x, y, scale, silhouette=None):
    items = body(name)
    hat_items = hat(name)
    if silhouette:
        items = [s for s in items]
        return group([group(items), group(hat_items, transform="translate(0 -26)")],
                     transform=f"translate({x} {y}) scale({scale})", fill=silhouette)
    return group([group(items), group(hat_items, transform="translate(0 -26)")], transform=f"translate({x} {y}) scale({scale})")


def silhouette(name, x, y, scale, fill):
    """The character's outline in one colour (the locked portrait)."""
    c = CHARS[name]
    mono = dict(body=fill, dark=fill, outline=fill, belly=fill, light=fill, card=fill, beak=fill if c["beak"] else None)
    saved = CHARS[name]
    CHARS[name] = mono
    try:
        shapes = feet(mono, 64, 120, 20) + arms(mono, 64, 76, 50) + body_shape(mono, 64, 70, 50, 50)
        h = hat(name)
    finally:
        CHARS[name] = saved
    return group([group(shapes), group(h, transform="translate(0 -26)")], transform=f"translate({x} {y}) scale({scale})")


def portrait(name):
    c = CHARS[name]
    return [rect(0, 0, 256, 256, c["outline"], 40), rect(6, 6, 244, 244, c["card"], 36),
            circle(128, 150, 112, "#ffffff", opacity=0.45), rect(6, 196, 244, 54, c["light"], 0, opacity=0.5),
            full(name, 38, 62, 1.4)]


def partial_portrait(name, cards):
    c = CHARS[name]
    out = [rect(0, 0, 256, 256, "#1f2033", 40), rect(6, 6, 244, 244, "#2b2d42", 36),
           silhouette(name, 54, 40, 1.16, "#474a66")]
    for i in range(4):
        x = 34 + i * 50
        if i < cards:
            out += [rect(x, 204, 38, 40, c["outline"], 7), rect(x + 3, 207, 32, 34, c["body"], 5), rect(x + 8, 211, 22, 6, c["light"], 3)]
        else:
            out.append(rect(x + 1.5, 205.5, 35, 37, "none", 6, stroke="#6d7190", stroke_width=3, stroke_dasharray="6 5"))
    return out


def draw():
    for name in CHARS:
        d = f"Characters/{name}"
        write(f"{d}/Body", 128, 128, body(name))
        write(f"{d}/Jump", 128, 128, body(name, jump=True))
        write(f"{d}/Hat", 128, 64, hat(name))
        write(f"{d}/Life", 64, 64, life(name))
        write(f"{d}/Portrait", 256, 256, portrait(name))
        for k in range(4):
            write(f"{d}/Portrait{k}", 256, 256, partial_portrait(name, k))
