"""The interface: panels (radius 24, the title's navy, a border, a light line along the top and a darker band
at the bottom), buttons (drawn light where the screen tints them), round icon buttons with white glyphs on a
soft shadow, bars, slots and the simulated advert's banner. Every tap target is drawn at least 96 across."""

import math

import icons
from kit import (GOLD, GOLD_DARK, INK, UI_DARK, UI_DARKER, UI_LINE, circle, ellipse, fmt, group, line, path, poly,
                 rect, star_points, write)

SHADOW = "#0b0c18"


def panel(w, h, r=24, body=UI_DARK, band=UI_DARKER, border=UI_LINE, band_h=None, opacity=None, gold=False):
    band_h = band_h if band_h is not None else min(80, h * 0.14)
    out = [rect(0, 0, w, h, body, r, opacity=opacity)]
    out.append(path(f"M0,{h - band_h} L{w},{h - band_h} L{w},{h - r} Q{w},{h} {w - r},{h} L{r},{h} Q0,{h} 0,{h - r} Z", band, opacity=opacity))
    out.append(rect(2, 2, w - 4, h - 4, "none", r - 2, stroke="#e8b93a" if gold else border, stroke_width=4))
    out.append(rect(r * 0.7, 10, w - r * 1.4, 6, "#ffffff", 3, opacity=0.14))
    return out


def light_card(w, h, r=24):
    """A card the screen tints: white body, a grey band at the bottom, a bright line along the top."""
    band_h = min(50, h * 0.2)
    return [rect(0, 0, w, h, "#d2d2d2", r), rect(0, 0, w, h - band_h, "#ffffff", r),
            rect(0, h - band_h - r, w, r, "#ffffff"), rect(r * 0.7, 9, w - r * 1.4, 7, "#ffffff", 3.5),
            rect(3, 3, w - 6, h - 6, "none", r - 3, stroke="#bcbcbc", stroke_width=3, opacity=0.6)]


def disc(size, fill=UI_DARK, opacity=0.92, ring=None):
    c = size / 2
    out = [circle(c, c + 2, c - 2, SHADOW, opacity=0.35), circle(c, c, c - 3, fill, opacity=opacity)]
    out.append(circle(c, c, c - 5, "none", stroke=ring or UI_LINE, stroke_width=4))
    return out


def glyph(items, dx=0, dy=3):
    """White glyph with its soft dark shadow below it."""
    shadow = [group(items, transform=f"translate({dx} {dy})", opacity=0.35)]
    return shadow, items


def white(d, width=None):
    if width:
        return line(d, "#ffffff", width)
    return path(d, "#ffffff")


def shadowed(items_fn):
    return [group(items_fn(SHADOW), transform="translate(0 3)", opacity=0.4)] + items_fn("#ffffff")


def speaker(col):
    return [path("M24,38 L36,38 L52,24 L52,72 L36,58 L24,58 Z", col, stroke=col, stroke_width=4, stroke_linejoin="round")]


def note(col):
    return [path("M38,64 L38,24 L70,18 L70,58", "none", stroke=col, stroke_width=7, stroke_linejoin="round", stroke_linecap="round"),
            ellipse(31, 66, 10, 8, col), ellipse(63, 60, 10, 8, col)]


def cross_out():
    return [line("M20,76 L76,20", "#ff5a6e", 8)]


def hud():
    # The keyboard and pad focus ring's top-left corner (the engine flips it for the others and joins them
    # with straight runs): a gold band between two dark edges, so that it shows on every palette.
    write("HUD/FocusCorner", 24, 24, [circle(24, 24, 22.5, "none", stroke=SHADOW, stroke_width=3, opacity=0.85),
                                      circle(24, 24, 18, "none", stroke="#ffc94a", stroke_width=6),
                                      circle(24, 24, 13.5, "none", stroke=SHADOW, stroke_width=3, opacity=0.85)])
    write("HUD/Pause", 104, 104, disc(104) + shadowed(lambda c: [rect(34, 30, 13, 44, c, 5), rect(57, 30, 13, 44, c, 5)]))
    write("HUD/Plus", 96, 96, shadowed(lambda c: [rect(38, 14, 20, 68, c, 8), rect(14, 38, 68, 20, c, 8)]))
    write("HUD/MusicOn", 96, 96, disc(96) + shadowed(note))
    write("HUD/MusicOff", 96, 96, disc(96) + [group(note("#ffffff"), opacity=0.45)] + cross_out())
    write("HUD/SoundOn", 96, 96, disc(96) + shadowed(lambda c: speaker(c) + [
        path("M60,36 Q68,48 60,60", "none", stroke=c, stroke_width=6, stroke_linecap="round"),
        path("M68,28 Q82,48 68,68", "none", stroke=c, stroke_width=6, stroke_linecap="round")]))
    write("HUD/SoundOff", 96, 96, disc(96) + [group(speaker("#ffffff"), opacity=0.45)] + cross_out())
    # The hop buttons: big, soft and light, so they never hide the world (240 x 240).
    for name, d in (("ArrowLeft", "M140,70 L92,120 L140,170"), ("ArrowRight", "M100,70 L148,120 L100,170")):
        write(f"HUD/{name}", 240, 240, [rect(8, 12, 224, 224, SHADOW, 44, opacity=0.12), rect(8, 8, 224, 224, "#ffffff", 44, opacity=0.26),
                                        rect(10, 10, 220, 220, "none", 42, stroke="#ffffff", stroke_width=4, opacity=0.45),
                                        rect(30, 20, 180, 10, "#ffffff", 5, opacity=0.4),
                                        group([line(d, SHADOW, 22)], transform="translate(0 4)", opacity=0.25), line(d, "#ffffff", 22, opacity=0.9)])
    write("HUD/Button", 280, 104, [rect(0, 4, 280, 100, "#b9b9b9", 24), rect(0, 0, 280, 84, "#ffffff", 24),
                                   rect(24, 10, 232, 10, "#ffffff", 5), rect(2, 2, 276, 98, "none", 22, stroke="#c8c8c8", stroke_width=3)])
    write("HUD/Panel", 560, 640, panel(560, 640))
    write("HUD/ItemSlot", 128, 128, [rect(4, 6, 120, 120, SHADOW, 28, opacity=0.3), rect(4, 4, 120, 120, UI_DARK, 28, opacity=0.9),
                                     rect(14, 14, 100, 100, "none", 20, stroke="#ffffff", stroke_width=4, opacity=0.5)])
    write("HUD/Level", 64, 64, [rect(4, 44, 56, 12, "#ffffff", 6, opacity=0.75), rect(14, 28, 36, 10, "#ffffff", 5, opacity=0.9),
                                rect(22, 14, 20, 8, GOLD, 4), poly([(32, 2), (39, 10), (25, 10)], GOLD)])
    write("HUD/BarBack", 480, 40, [rect(0, 0, 480, 40, SHADOW, 20, opacity=0.45), rect(3, 3, 474, 34, "none", 17, stroke="#ffffff", stroke_width=3, opacity=0.25)])
    write("HUD/BarFill", 480, 40, [rect(0, 0, 480, 40, GOLD, 20), rect(0, 24, 480, 16, GOLD_DARK, 8), rect(0, 20, 480, 8, GOLD),
                                   rect(14, 7, 452, 6, "#fff3c4", 3)])
    # The ability button: the ring, and the fill the character's colour sweeps round it.
    write("HUD/AbilityRing", 168, 168, [circle(84, 86, 82, SHADOW, opacity=0.35), circle(84, 84, 82, UI_DARK, opacity=0.9),
                                        circle(84, 84, 66, "#3d4060"), circle(84, 84, 74, "none", stroke="#ffffff", stroke_width=3, opacity=0.3)])
    write("HUD/AbilityFill", 168, 168, [circle(84, 84, 80, "#ffffff"), circle(84, 84, 66, "#000000", opacity=0.25),
                                        path("M30,60 A60,60 0 0 1 84,24", "none", stroke="#ffffff", stroke_width=5, stroke_linecap="round", opacity=0.5)])


def end_of_run():
    write("EndOfRun/PanelBonus", 640, 800, panel(640, 800, gold=True))
    write("EndOfRun/PanelNotice", 440, 380, panel(440, 380, gold=True))
    write("EndOfRun/PanelOffer", 600, 640, panel(600, 640, gold=True))
    write("EndOfRun/PanelPicker", 640, 540, panel(640, 540, gold=True))
    write("EndOfRun/PanelResult", 660, 1180, panel(660, 1180, gold=True, band_h=120))
    write("EndOfRun/RankColumn", 300, 400, [rect(0, 0, 300, 400, UI_DARKER, 24), rect(2, 2, 296, 396, "none", 22, stroke=UI_LINE, stroke_width=4),
                                            rect(16, 10, 268, 5, "#ffffff", 2.5, opacity=0.1)])
    write("EndOfRun/RankRow", 280, 80, [rect(0, 0, 280, 80, "#ffffff", 24), rect(0, 56, 280, 24, "#e4e4e4", 0, opacity=0.0)])
    write("EndOfRun/BoxSlot", 168, 200, [rect(0, 4, 168, 196, SHADOW, 24, opacity=0.35), rect(0, 0, 168, 192, "#3d4060", 24),
                                         rect(0, 150, 168, 42, "#2f3150", 0), rect(0, 150, 168, 42, "#2f3150", 24),
                                         rect(2, 2, 164, 188, "none", 22, stroke=UI_LINE, stroke_width=4), rect(18, 10, 132, 6, "#ffffff", 3, opacity=0.15)])
    write("EndOfRun/Cell", 110, 170, [rect(0, 0, 110, 170, "#3a3c58", 24), rect(0, 126, 110, 44, "#303249", 24), rect(0, 126, 110, 20, "#303249"),
                                      rect(2, 2, 106, 166, "none", 22, stroke=UI_LINE, stroke_width=3), rect(14, 9, 82, 5, "#ffffff", 2.5, opacity=0.15)])
    write("EndOfRun/Selection", 110, 170, [rect(3, 3, 104, 164, "none", 22, stroke=GOLD, stroke_width=6),
                                           circle(88, 22, 16, GOLD, stroke=GOLD_DARK, stroke_width=3),
                                           line("M80,22 L86,28 L96,16", UI_DARK, 4.5)])
    write("EndOfRun/StartOffer", 320, 120, [rect(0, 4, 320, 116, SHADOW, 24, opacity=0.3), rect(0, 0, 320, 116, UI_DARK, 24, opacity=0.94),
                                            rect(3, 3, 314, 110, "none", 22, stroke=GOLD, stroke_width=5), rect(20, 11, 280, 6, "#ffffff", 3, opacity=0.15)])
    write("EndOfRun/Video", 64, 64, [rect(4, 10, 56, 46, GOLD_DARK, 12), rect(4, 8, 56, 42, GOLD, 12), rect(10, 12, 44, 6, "#fff3c4", 3),
                                     poly([(26, 20), (44, 30), (26, 40)], UI_DARK)])


def menu():
    write("Menu/PopupPanel", 600, 800, panel(600, 800, gold=True))
    write("Menu/SettingsPanel", 600, 660, panel(600, 660, gold=True))
    write("Menu/PagePanel", 560, 690, panel(560, 690, body="#2b2d42", band="#24253b"))
    write("Menu/TitleBar", 520, 96, [rect(0, 0, 520, 96, "#3d4060", 24), rect(0, 70, 520, 26, "#34375a", 0), rect(0, 60, 520, 36, "#34375a", 24),
                                     rect(18, 9, 484, 6, "#ffffff", 3, opacity=0.16)])
    write("Menu/Row", 540, 112, [rect(0, 0, 540, 112, "#3d4060", 24), rect(0, 84, 540, 28, "#34375a", 24), rect(0, 80, 540, 16, "#34375a"),
                                 rect(2, 2, 536, 108, "none", 22, stroke="#4f5380", stroke_width=3), rect(18, 9, 504, 6, "#ffffff", 3, opacity=0.14)])
    write("Menu/StatButton", 116, 132, [rect(0, 0, 116, 132, "#3d4060", 24), rect(0, 100, 116, 32, "#34375a", 24), rect(0, 96, 116, 16, "#34375a"),
                                        rect(2, 2, 112, 128, "none", 22, stroke="#4f5380", stroke_width=3), rect(16, 9, 84, 6, "#ffffff", 3, opacity=0.16)])
    write("Menu/DescPanel", 300, 84, [rect(0, 0, 300, 84, "#16172a", 18, opacity=0.82), rect(14, 8, 272, 4, "#ffffff", 2, opacity=0.12)])
    write("Menu/Pill", 240, 80, [rect(0, 0, 240, 80, "#16172a", 40, opacity=0.6), rect(24, 9, 192, 5, "#ffffff", 2.5, opacity=0.14)])
    write("Menu/ModeCard", 320, 250, light_card(320, 250))
    write("Menu/LockedOverlay", 320, 250, [rect(0, 0, 320, 250, "#16172a", 24, opacity=0.58)] +
          [poly([(x, 250), (x + 40, 250), (x + 120, 0), (x + 80, 0)], "#ffffff", opacity=0.04) for x in (-80, 60, 200)])
    lock_fn = lambda c, k=1.0: [path("M36,46 L36,36 Q36,20 48,20 Q60,20 60,36 L60,46", "none", stroke=c, stroke_width=8, stroke_linecap="round"),
                                rect(26, 44, 44, 34, c, 8)]
    write("Menu/Lock", 96, 96, shadowed(lock_fn) + [circle(48, 58, 5, UI_DARK), rect(45.5, 59, 5, 11, UI_DARK, 2)])
    write("Menu/SkillLocked", 112, 112, [circle(56, 56, 54, "#3d4060"), circle(56, 56, 50, "none", stroke="#4f5380", stroke_width=4),
                                         group(lock_fn("#9a9db0"), transform="translate(8 10)"), circle(56, 68, 5, "#3d4060"), rect(53.5, 69, 5, 11, "#3d4060", 2)])
    write("Menu/StatLocked", 80, 80, [circle(40, 40, 38, "#3d4060"), group(lock_fn("#9a9db0"), transform="translate(-8 -6) scale(1)"),
                                      circle(40, 52, 4, "#3d4060")])
    write("Menu/Close", 96, 96, disc(96, ring="#e8b93a") + shadowed(lambda c: [line("M32,32 L64,64 M64,32 L32,64", c, 10)]))
    write("Menu/Gear", 72, 72, [poly(star_points(36, 36, 33, 25, 8, -90 + 22.5), "#ffffff", stroke="#c8c8d8", stroke_width=3, stroke_linejoin="round"),
                                circle(36, 36, 12, UI_DARK), circle(36, 36, 6, "#ffffff", opacity=0.3)])
    for name, d in (("ArrowLeft", "M60,30 L34,60 L60,90"), ("ArrowRight", "M36,30 L62,60 L36,90")):
        write(f"Menu/{name}", 96, 120, [rect(4, 6, 88, 112, SHADOW, 24, opacity=0.3), rect(4, 4, 88, 110, UI_DARK, 24, opacity=0.85),
                                        rect(6, 6, 84, 106, "none", 22, stroke=UI_LINE, stroke_width=3)] +
              [group([line(d, SHADOW, 12)], transform="translate(0 3)", opacity=0.4), line(d, "#ffffff", 12)])
    write("Menu/DotOff", 20, 20, [circle(10, 10, 8, "#ffffff", opacity=0.35)])
    write("Menu/DotOn", 30, 30, [circle(15, 15, 13, GOLD, stroke=GOLD_DARK, stroke_width=3), circle(11, 11, 3.5, "#fff3c4")])
    write("Menu/SwitchOn", 120, 64, [rect(2, 4, 116, 58, GOLD_DARK, 29), rect(2, 2, 116, 56, GOLD, 28),
                                     circle(88, 31, 23, "#ffffff", stroke="#d9a22e", stroke_width=3), line("M78,31 L86,39 L98,23", "#2f9e44", 5)])
    write("Menu/SwitchOff", 120, 64, [rect(2, 4, 116, 58, SHADOW, 29, opacity=0.5), rect(2, 2, 116, 56, "#16172a", 28, opacity=0.8),
                                      rect(4, 4, 112, 52, "none", 26, stroke=UI_LINE, stroke_width=3), circle(32, 31, 23, "#9a9db0")])
    write("Menu/Motion", 96, 96, disc(96) + shadowed(lambda c: [path("M22,40 Q31,30 40,40 T58,40 T76,40", "none", stroke=c, stroke_width=6, stroke_linecap="round")]) +
          [line("M22,60 L76,60", GOLD, 6)])
    write("Menu/Strong", 96, 96, disc(96) + [group(icons.crown(), transform="translate(16 14) scale(1)")])
    write("Menu/Arcade", 96, 96, disc(96) + [rect(14, 70, 26, 8, GOLD, 4), rect(56, 44, 26, 8, GOLD, 4),
                                             path("M27,64 Q40,22 66,38", "none", stroke="#ffffff", stroke_width=5, stroke_linecap="round", stroke_dasharray="2 9"),
                                             circle(69, 30, 11, "#e8483d", stroke="#6e1a16", stroke_width=3), circle(66, 28, 2.5, "#ffffff"), circle(72, 28, 2.5, "#ffffff")])


def other():
    write("UI/Underline", 256, 16, [rect(0, 4, 256, 8, "#ffffff", 4), rect(0, 9, 256, 3, "#d0d0d0", 1.5)])
    # The simulated advert's banner (300 x 250): light, for its dark words, with the advert mark's patch at the
    # top left; plainly a stand-in, in the game's own hand.
    write("Ads/Banner", 300, 250, [rect(0, 4, 300, 246, "#b9c3d8", 24), rect(0, 0, 300, 240, "#eef2fa", 24),
                                   rect(0, 196, 300, 44, "#d9e0ee", 0), rect(0, 196, 300, 44, "#d9e0ee", 24),
                                   rect(3, 3, 294, 240, "none", 22, stroke="#5b7bd5", stroke_width=5),
                                   rect(24, 11, 252, 6, "#ffffff", 3), rect(14, 14, 52, 30, "#5b7bd5", 8)])


def draw():
    hud()
    end_of_run()
    menu()
    other()
