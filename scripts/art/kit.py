"""The shared hand of every picture: the greys that tinting turns into shading, the one shading step, rounded
shapes, and writing SVG that the game's SVG reader draws (no text, clip paths or <use>; gradient
coordinates in percent)."""

import math
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "content", "Sprites"))

# Greys for pictures the palette colours: tinting multiplies, so white shows the palette colour itself
# and each grey a darker shade of it.
HI = "#ffffff"    # highlight at the top
BASE = "#f0f0f0"  # the body
MID = "#d8d8d8"   # a second surface
BAND = "#b9b9b9"  # the darker band at the bottom
DEEP = "#8c8c8c"  # grooves and joints

# Fixed colours: what keeps its own colour whatever the palette.
INK = "#23202e"       # eyes, mouths
EYE = "#ffffff"
DANGER = "#ff3d2e"    # warning marks, tips
DANGER_DARK = "#8f1d16"
EMBER = "#ff8a1f"
WARN = "#ffc21f"      # the yellow of warning stripes
GOLD = "#ffc83a"
GOLD_DARK = "#c7861c"
GOLD_LIGHT = "#fff0a8"
DIAMOND = "#4fc3ff"
DIAMOND_DARK = "#1f7fd0"
DIAMOND_LIGHT = "#c9f1ff"
TOXIC = "#8be04a"
TOXIC_DARK = "#3d8f1f"
UI_DARK = "#2b2d42"   # panels (the title's navy)
UI_DARKER = "#1f2033"
UI_LINE = "#4a4d6e"

written = []


def fmt(v):
    if isinstance(v, float):
        s = f"{v:.2f}".rstrip("0").rstrip(".")
        return s if s not in ("-0", "") else "0"
    return str(v)


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        out.append(f'{k.rstrip("_").replace("_", "-")}="{fmt(v)}"')
    return " ".join(out)


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{fmt(w)}" height="{fmt(h)}" '
            f'viewBox="0 0 {fmt(w)} {fmt(h)}">\n' + "\n".join(body) + "\n</svg>\n")


def write(path, w, h, body):
    """Writes content/Sprites/<path>.svg of w x h layout pixels."""
    file = os.path.join(ROOT, path + ".svg")
    os.makedirs(os.path.dirname(file), exist_ok=True)
    with open(file, "w") as f:
        f.write(svg(w, h, body))
    written.append(path)


# ---- shapes ----

def rect(x, y, w, h, fill, r=0, **kw):
    return f'<rect {attrs(x=x, y=y, width=w, height=h, rx=r or None, fill=fill, **kw)}/>'


def circle(cx, cy, r, fill, **kw):
    return f'<circle {attrs(cx=cx, cy=cy, r=r, fill=fill, **kw)}/>'


def ellipse(cx, cy, rx, ry, fill, **kw):
    return f'<ellipse {attrs(cx=cx, cy=cy, rx=rx, ry=ry, fill=fill, **kw)}/>'


def path(d, fill, **kw):
    return f'<path {attrs(d=d, fill=fill, **kw)}/>'


def line(d, stroke, width, **kw):
    kw.setdefault("stroke_linecap", "round")
    kw.setdefault("stroke_linejoin", "round")
    return f'<path {attrs(d=d, fill="none", stroke=stroke, stroke_width=width, **kw)}/>'


def poly(points, fill, **kw):
    return path("M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in points) + " Z", fill, **kw)


def group(items, **kw):
    return f"<g {attrs(**kw)}>\n" + "\n".join(items) + "\n</g>"


def squash_from_top(item, top, k):
    """The item scaled vertically by k about the line y = top (the trick behind the bottom band)."""
    return group([item], transform=f"translate(0 {fmt(top)}) scale(1 {fmt(k)}) translate(0 {fmt(-top)})")


def shaded(make, top, bottom, band=0.18, base=BASE, shade=BAND):
    """One shading step for any shape: the shape in the band's grey, the body over it scaled up from its
    bottom so that a band of the given share stays at the bottom. `make(fill)` draws the shape."""
    k = 1 - band
    return [make(shade), squash_from_top(make(base), top, k)]


def rrect_shaded(x, y, w, h, r, base=BASE, shade=BAND, band=0.2, hi=HI, hi_share=0.14):
    out = [rect(x, y, w, h, shade, r)]
    out.append(rect(x, y, w, h * (1 - band), base, min(r, h * (1 - band) / 2)))
    if hi:
        out.append(rect(x + r * 0.6, y + h * 0.08, w - r * 1.2, max(3, h * hi_share), hi, max(1.5, h * hi_share / 2)))
    return out


def circle_shaded(cx, cy, r, base=BASE, shade=BAND, band=0.16, hi=HI):
    out = [circle(cx, cy, r, shade), circle(cx, cy - r * band / 2, r * (1 - band / 2), base)]
    if hi:
        out.append(ellipse(cx - r * 0.32, cy - r * 0.45, r * 0.28, r * 0.18, hi, transform=f"rotate(-30 {fmt(cx - r * 0.32)} {fmt(cy - r * 0.45)})"))
    return out


def star_points(cx, cy, r_out, r_in, n, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180 / n)
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def smooth_closed(points, tension=0.5):
    """A closed Catmull-Rom curve through the points, as cubic Bezier path data."""
    n = len(points)
    d = f"M{fmt(points[0][0])},{fmt(points[0][1])}"
    for i in range(n):
        p0, p1, p2, p3 = points[(i - 1) % n], points[i], points[(i + 1) % n], points[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 3, p1[1] + (p2[1] - p0[1]) * tension / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 3, p2[1] - (p3[1] - p1[1]) * tension / 3)
        d += f" C{fmt(c1[0])},{fmt(c1[1])} {fmt(c2[0])},{fmt(c2[1])} {fmt(p2[0])},{fmt(p2[1])}"
    return d + " Z"


def smooth_open(points, tension=0.5):
    n = len(points)
    d = f"M{fmt(points[0][0])},{fmt(points[0][1])}"
    for i in range(n - 1):
        p0, p1, p2 = points[max(i - 1, 0)], points[i], points[i + 1]
        p3 = points[min(i + 2, n - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 3, p1[1] + (p2[1] - p0[1]) * tension / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 3, p2[1] - (p3[1] - p1[1]) * tension / 3)
        d += f" C{fmt(c1[0])},{fmt(c1[1])} {fmt(c2[0])},{fmt(c2[1])} {fmt(p2[0])},{fmt(p2[1])}"
    return d


def blob(cx, cy, rx, ry, n, wobble, seed, rot=0):
    """A closed soft blob (clouds, bushes): n lobes of radius wobble."""
    pts = []
    for i in range(n):
        a = math.radians(rot + 360 * i / n)
        k = 1 + wobble * (((seed * 9301 + i * 49297) % 233280) / 233280 - 0.5)
        pts.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    return smooth_closed(pts)


def lobes(cx, cy, r, count, spread):
    """Overlapping circles along a line (cloud puffs, leaf masses): (x, y, r) tuples."""
    out = []
    for i in range(count):
        t = i / max(1, count - 1) - 0.5
        rr = r * (1 - 0.35 * abs(t) * 2 * 0.5)
        out.append((cx + t * spread, cy + (abs(t) * r * 0.5), rr))
    return out


class Rand:
    """A small repeatable random source, so every run of the scripts writes the same pictures."""

    def __init__(self, seed):
        self.s = seed & 0x7FFFFFFF or 1

    def next(self):
        self.s = (self.s * 1103515245 + 12345) & 0x7FFFFFFF
        return self.s / 0x7FFFFFFF

    def uniform(self, a, b):
        return a + (b - a) * self.next()

    def choice(self, seq):
        return seq[int(self.next() * len(seq)) % len(seq)]
