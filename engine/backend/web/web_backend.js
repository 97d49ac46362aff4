// The page's half of the browser backend (an emscripten JS library): paints the operation buffer of
// web_canvas.cpp on Canvas 2D, decodes the game's SVG pictures with the browser, measures text, plays the
// synthesised clips through WebAudio, feeds pointer, key, gamepad, focus and visibility events to the
// engine and mirrors the saves folder to IndexedDB.
mergeInto(LibraryManager.library, {
    $HS: {
        canvas: null,
        ctx: null,
        measure: null,
        pictures: {},
        frame: 0,
        decoder: null,
        families: [
            '"DejaVu Sans", "Noto Sans", Roboto, "Helvetica Neue", Arial, sans-serif',
            '"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Sans SC", "PingFang SC", "Microsoft YaHei", sans-serif',
        ],
        syncing: false,
        padsSeen: false,
        syncAgain: false,
        syncs: 0,
        // Quarter-octave raster steps, as the desktop's picture cache: at most 19 % more pixels than drawn.
        raster: function(pic, pw, ph) {
            var nw = pic.w, nh = pic.h;
            var step = 1 << 20;
            if (pic.vector) {
                var need = Math.max(Math.abs(pw) / nw, Math.abs(ph) / nh, 1 / Math.min(nw, nh));
                var maxScale = 4096 / Math.max(nw, nh);
                step = Math.ceil(Math.log2(Math.min(need, maxScale)) * 4 - 1e-3);
            }
            var r = pic.rasters.get(step);
            if (!r) {
                var scale = step === (1 << 20) ? 1 : Math.pow(2, step / 4);
                var w = Math.min(Math.max(Math.ceil(nw * scale), 1), 4096);
                var h = Math.min(Math.max(Math.round(nh * w / nw), 1), 4096);
                r = {canvas: HS.bitmap(w, h, function(x) { x.drawImage(pic.img, 0, 0, w, h); }), tints: new Map(), used: 0, made: -99};
                pic.rasters.set(step, r);
            }
            r.used = HS.frame;
            return r;
        },
        // Pictures made once and drawn many times (rasters, tints, texts) are immutable bitmaps: a canvas used as
        // a source is copied or flushed when drawn after a change, a bitmap never. One work canvas a size.
        works: null,
        bitmap: function(w, h, paint) {
            var k = w * 8192 + h, x = HS.works.get(k);
            if (!x) {
                if (HS.works.size > 64) HS.works.clear();  // texts come in many sizes
                HS.works.set(k, x = new OffscreenCanvas(w, h).getContext('2d'));
            }
            // Each starts afresh: the bitmap taken leaves a clear canvas, but its settings stay.
            x.globalCompositeOperation = 'source-over';
            x.setTransform(1, 0, 0, 1, 0, 0);
            paint(x);
            return x.canvas.transferToImageBitmap();
        },
        // A tinted copy: the picture multiplied by the colour, its own alpha kept. A colour tween asks for a
        // new colour nearly every frame: colours are kept to 64 steps a channel (a step is 4 of 255), and past
        // a few tints of a raster the one used longest ago is dropped.
        // Making one is three passes over its pixels (a large backdrop costs more than drawing the whole
        // frame): a raster that made a tint in the last few frames (a palette gliding) and a frame that made
        // tints for tintBudget pixels already (the first always made) make none: a kept tint a few steps
        // away stands in and the frame counts as not whole, so it is painted again and the right tint made
        // a few frames on (a glide shows a step or three late, a still colour exactly).
        tintBudget: 0,
        stale: false,
        tinted: function(r, cr, cg, cb) {
            if (cr >= 1 && cg >= 1 && cb >= 1) return r.canvas;
            var qr = Math.round(cr * 63), qg = Math.round(cg * 63), qb = Math.round(cb * 63);
            var key = (qr << 12) | (qg << 6) | qb;
            var t = r.tints.get(key), far = HS.tintBudget <= 0 ? 9 : HS.frame - r.made < 12 ? 4 : 2, best = far;
            var oldest = null, oldestKey = 0;
            // A tween glides through the steps: a tint a step away in each channel is used until it is two.
            if (!t)
                r.tints.forEach(function(v, k) {
                    var d = Math.max(Math.abs((k >> 12) - qr), Math.abs((k >> 6 & 63) - qg), Math.abs((k & 63) - qb));
                    if (d < best) t = v, best = d;
                    if (!oldest || v.used < oldest.used) oldest = v, oldestKey = k;
                });
            if (best > 1 && best < far) HS.stale = true;
            if (!t) {
                HS.tintBudget -= r.canvas.width * r.canvas.height;
                r.made = HS.frame;
                if (r.tints.size >= 6) r.tints.delete(oldestKey);
                var src = r.canvas, w = src.width, h = src.height;
                t = {canvas: HS.bitmap(w, h, function(x) {
                    x.drawImage(src, 0, 0);
                    x.globalCompositeOperation = 'multiply';
                    x.fillStyle = HS.rgba(qr / 63, qg / 63, qb / 63);
                    x.fillRect(0, 0, w, h);
                    x.globalCompositeOperation = 'destination-in';
                    x.drawImage(src, 0, 0);
                }), used: 0};
                r.tints.set(key, t);
            }
            t.used = HS.frame;
            return t.canvas;
        },
        // A masked picture (or colour) as a bitmap of its own, in the source's pixels: drawn with one call while
        // the picture, its tint and the mask's place on it stay the same (a wall's layers scrolling with their
        // wall). M is the mask's operands: mode (1 keeps the inside, 2 the outside), picture, its unit square in
        // the quad's, its size in pixels. Null while the mask is being decoded, false if it cannot be.
        masks: null,
        ids: 0,
        masked: function(src, sx, sy, sw, sh, F, o, M, colour) {
            // A mask without a picture is its plain rectangle.
            var mp = HS.pictures[F[M + 1]], mask = null;
            if (F[M + 1]) {
                if (!mp || mp.failed) return false;
                if (!mp.ready) return null;
                mask = HS.raster(mp, F[M + 8], F[M + 9]).canvas;
                if (!mask.k) mask.k = ++HS.ids;
            }
            // A colour quad's bitmap has the size it is drawn at.
            var w = Math.min(Math.max(1, Math.round(src ? sw : Math.abs(F[o + 15]))), 4096);
            var h = Math.min(Math.max(1, Math.round(src ? sh : Math.abs(F[o + 16]))), 4096);
            // The mask's unit square in the quad's, scaled to the bitmap's pixels.
            var K = [];
            for (var k = 0; k < 6; ++k) K.push(F[M + 2 + k] * (k & 1 ? h : w));
            if (src && !src.k) src.k = ++HS.ids;
            var key = (src ? src.k + ' ' + sx + ' ' + sy + ' ' + sw + ' ' + sh : colour) + ' ' + w + ' ' + h + ' ' + F[M] + ' ' +
                      (mask ? mask.k : 0) + ' ' + K.map(function(v) { return Math.round(v * 16); });
            var t = HS.masks.get(key);
            if (!t) {
                if (HS.masks.size > 256) HS.masks.clear();
                t = {canvas: HS.bitmap(w, h, function(x) {
                    if (src) {
                        x.drawImage(src, sx, sy, sw, sh, 0, 0, w, h);
                    } else {
                        x.fillStyle = colour;
                        x.fillRect(0, 0, w, h);
                    }
                    x.globalCompositeOperation = F[M] === 1 ? 'destination-in' : 'destination-out';
                    x.setTransform(K[0], K[1], K[2], K[3], K[4], K[5]);
                    x.fillStyle = '#fff';
                    if (mask)
                        x.drawImage(mask, 0, 0, 1, 1);
                    else
                        x.fillRect(0, 0, 1, 1);
                })};
                HS.masks.set(key, t);
            }
            t.used = HS.frame;
            return t.canvas;
        },
        // Drops rasters and tints unused for a few seconds (a colour tween makes a new tint every frame).
        sweep: function() {
            [HS.texts, HS.masks].forEach(function(m) {
                m.forEach(function(t, k) {
                    if (HS.frame - t.used > 120) m.delete(k);
                });
            });
            // Kept longer than the game keeps their numbers (120 frames), so a number it still uses is here.
            HS.strs.forEach(function(t, k) {
                if (HS.frame - t.used > 360) HS.strs.delete(k);
            });
            for (var id in HS.pictures) {
                var pic = HS.pictures[id];
                pic.rasters.forEach(function(r, step) {
                    if (HS.frame - r.used > 180) {
                        pic.rasters.delete(step);
                        return;
                    }
                    r.tints.forEach(function(t, k) {
                        if (HS.frame - t.used > 120) r.tints.delete(k);
                    });
                });
            }
        },
        // Laid-out text as a picture of its own, drawn again while it stays the same (a label, a counter
        // between its changes): a bitmap's copy costs far less than shaping and filling the glyphs.
        // A text is filled as it is until it has stayed the same for a few frames running: a counter that
        // changes every few frames (the level in a rocket's flight) never makes one.
        texts: null,  // a Map, made in hs_web_setup (the library keeps no objects here)
        strs: null,   // the game's texts by their numbers
        text: function(ctx, S, place, alpha, fill, F, o, font, colour, str) {
            var key = font + '|' + colour + '|' + str;
            var a = F[o], b = F[o + 1], c = F[o + 2], d = F[o + 3], e = F[o + 4], f = F[o + 5];
            var x = F[o + 6], y = F[o + 7];
            alpha(F[o + 14]);
            // Upright text at the layout's own scale lands on whole pixels vertically and quarter pixels
            // across, as the browser places glyphs; anything else is drawn through its matrix.
            var upright = b === 0 && c === 0 && Math.abs(a - 1) < 1e-3 && Math.abs(d - 1) < 1e-3;
            var px = a * x + e, py = d * y + f;
            var quarter = upright ? Math.round((px - Math.floor(px)) * 4) : 0;
            if (quarter === 4) quarter = 0, px = Math.floor(px) + 1;
            key += '|' + quarter;
            var t = HS.texts.get(key);
            if (!t || !t.canvas) {
                if (!t) {
                    t = {canvas: null, used: HS.frame, seen: HS.frame, streak: 0};
                    HS.texts.set(key, t);
                }
                if (t.seen !== HS.frame) t.streak = t.seen === HS.frame - 1 ? t.streak + 1 : 0;
                t.seen = HS.frame;
                if (t.streak < 4) {
                    t.used = HS.frame;
                    if (S.font !== font) ctx.font = S.font = font;
                    fill(colour);
                    S.identity = false;
                    ctx.setTransform(a, b, c, d, e, f);
                    ctx.fillText(str, x, y);
                    return;
                }
                var m = HS.measure;
                m.font = font;
                var mt = m.measureText(str);
                var left = Math.ceil(Math.max(0, mt.actualBoundingBoxLeft)) + 2;
                var w = left + Math.ceil(Math.max(mt.width, mt.actualBoundingBoxRight)) + 3;
                var up = Math.ceil(mt.actualBoundingBoxAscent) + 2;
                var h = up + Math.ceil(Math.max(0, mt.actualBoundingBoxDescent)) + 2;
                t.canvas = HS.bitmap(Math.max(1, Math.min(w, 4096)), Math.max(1, Math.min(h, 4096)), function(x) {
                    x.font = font;
                    x.fillStyle = colour;
                    x.fillText(str, left + quarter / 4, up);
                });
                t.left = left;
                t.up = up;
            }
            t.used = HS.frame;
            if (upright && place(1, 0, 0, 1, 0, 0)) {
                ctx.drawImage(t.canvas, Math.floor(px) - t.left, Math.round(py) - t.up);
            } else {
                S.identity = false;
                ctx.setTransform(a, b, c, d, e, f);
                ctx.drawImage(t.canvas, x - t.left, y - t.up);
            }
        },
        // Colour and font texts by their numbers, made once: building and parsing a CSS text for every fill and
        // every label of every frame costs more than the fill itself.
        colours: null,  // Maps, made in hs_web_setup
        fonts: null,
        rgba: function(r, g, b) {
            var R = Math.round(r * 255), G = Math.round(g * 255), B = Math.round(b * 255);
            var key = (R << 16) | (G << 8) | B, text = HS.colours.get(key);
            if (text === undefined) {
                if (HS.colours.size > 4096) HS.colours.clear();  // a colour tween must not grow it for ever
                text = 'rgb(' + R + ',' + G + ',' + B + ')';
                HS.colours.set(key, text);
            }
            return text;
        },
        font: function(bold, px, face) {
            var key = (px * 2 + (bold ? 1 : 0)) * 2 + (face === 1 ? 1 : 0), text = HS.fonts.get(key);
            if (text === undefined) {
                text = (bold ? 'bold ' : '') + px + 'px ' + HS.families[face === 1 ? 1 : 0];
                HS.fonts.set(key, text);
            }
            return text;
        },
        resize: function() {
            var c = HS.canvas, dpr = window.devicePixelRatio || 1;
            var rect = c.getBoundingClientRect();
            var w = Math.max(1, Math.round(rect.width * dpr)), h = Math.max(1, Math.round(rect.height * dpr));
            if (c.width !== w || c.height !== h) {
                c.width = w;
                c.height = h;
            }
            Module['_hs_web_on_resize'](rect.width, rect.height, dpr);
        },
    },

    hs_web_setup__deps: ['$HS', '$HSA', 'malloc', 'free'],
    hs_web_setup: function() {
        var c = Module['canvas'] || document.getElementById('game');
        HS.canvas = c;
        HS.ctx = c.getContext('2d', {alpha: false});
        HS.measure = document.createElement('canvas').getContext('2d');
        HS.decoder = new TextDecoder('utf-8');
        HS.texts = new Map();
        HS.works = new Map();
        HS.strs = new Map();
        HS.colours = new Map();
        HS.masks = new Map();
        HS.fonts = new Map();
        HS.resize();
        window.addEventListener('resize', HS.resize);
        window.addEventListener('orientationchange', HS.resize);
        // A change of pixel density (a window dragged to another screen, page zoom) fires no resize.
        var watchDensity = function() {
            var q = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
            var once = function() {
                q.removeEventListener('change', once);
                HS.resize();
                watchDensity();
            };
            q.addEventListener('change', once);
        };
        if (window.matchMedia) watchDensity();
        if (typeof ResizeObserver !== 'undefined') new ResizeObserver(HS.resize).observe(c);

        var pointer = function(type) {
            return function(e) {
                e.preventDefault();
                HSA.unlock();
                if (type === 0 && c.setPointerCapture) {
                    try {
                        c.setPointerCapture(e.pointerId);
                    } catch (x) {
                    }
                }
                var rect = c.getBoundingClientRect();
                Module['_hs_web_on_pointer'](
                    type, e.pointerId, e.pointerType === 'mouse' ? 1 : 0, e.clientX - rect.left,
                    e.clientY - rect.top);
            };
        };
        c.addEventListener('pointerdown', pointer(0));
        c.addEventListener('pointermove', pointer(1));
        c.addEventListener('pointerup', pointer(2));
        c.addEventListener('pointercancel', pointer(2));
        c.addEventListener('contextmenu', function(e) { e.preventDefault(); });
        var key = function(down) {
            return function(e) {
                if (e.repeat && down) return;
                HSA.unlock();
                if (['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Space', 'Tab', 'Enter'].indexOf(
                        e.code) >= 0)
                    e.preventDefault();  // no scrolling, no focus moving off the game
                var n = lengthBytesUTF8(e.code) + 1, p = _malloc(n);
                stringToUTF8(e.code, p, n);
                Module['_hs_web_on_key'](p, down ? 1 : 0);
                _free(p);
            };
        };
        window.addEventListener('gamepadconnected', function() { HS.padsSeen = true; });
        window.addEventListener('keydown', key(true));
        window.addEventListener('keyup', key(false));
        var visibility = function() {
            var hidden = document.visibilityState === 'hidden';
            Module['_hs_web_on_visibility'](hidden ? 1 : 0);
            if (hidden)
                HSA.suspend();
            else
                HSA.resume();
        };
        document.addEventListener('visibilitychange', visibility);
        window.addEventListener('pagehide', function() { Module['_hs_web_on_visibility'](1); });
        window.addEventListener('pageshow', visibility);
        window.addEventListener('blur', function() { Module['_hs_web_on_focus'](0); });
        window.addEventListener('focus', function() { Module['_hs_web_on_focus'](1); });
        Module['hsStatus'] = function() { return JSON.parse(UTF8ToString(Module['_hs_web_status']())); };
    },

    // A phone or tablet: touch and no fine pointer (mouse, trackpad) at hand, so, most likely, no keyboard.
    hs_web_touch_only: function() {
        var touch = (navigator.maxTouchPoints || 0) > 0 || 'ontouchstart' in window;
        var fine = window.matchMedia && window.matchMedia('(any-pointer: fine)').matches;
        return touch && !fine ? 1 : 0;
    },

    hs_web_first_frame: function() {
        Module['hsFirstFrameMs'] = performance.now();
        if (Module['onFirstFrame']) Module['onFirstFrame']();
    },

    hs_web_poll_gamepads__deps: ['$HS'],
    hs_web_poll_gamepads: function() {
        // Asking the browser for its pads every frame costs; nothing is asked until one has shown itself
        // (the browser announces a pad, one plugged in before too, with its first press).
        if (!HS.padsSeen) return;
        var pads = navigator.getGamepads ? navigator.getGamepads() : [];
        var buttons = 0, stick = 0;
        for (var i = 0; i < pads.length; ++i) {
            var p = pads[i];
            if (!p || !p.connected) continue;
            for (var b = 0; b < p.buttons.length && b < 17; ++b)
                if (p.buttons[b].pressed) buttons |= 1 << b;
            if (p.axes.length > 0 && Math.abs(p.axes[0]) > Math.abs(stick)) stick = p.axes[0];
        }
        Module['_hs_web_on_gamepad'](buttons >>> 0, stick);
    },

    hs_web_sync_saves__deps: ['$HS', '$FS'],
    hs_web_sync_saves: function() {
        // One mirror at a time; a save during one is mirrored right after it.
        if (HS.syncing) {
            HS.syncAgain = true;
            return;
        }
        HS.syncing = true;
        FS.syncfs(false, function(err) {
            HS.syncing = false;
            if (err)
                console.error('hopspire: saving to the browser storage failed: ' + err);
            else
                Module['hsSyncs'] = ++HS.syncs;
            if (HS.syncAgain) {
                HS.syncAgain = false;
                _hs_web_sync_saves();
            }
        });
    },

    // The page's spare time before the next frame (at the latest a tenth of a second on); where the browser
    // has no idle callbacks, the next task (setTimeout reads the options as no delay).
    hs_web_when_idle: function() {
        (window.requestIdleCallback || setTimeout)(function(d) {
            Module['_hs_web_on_idle'](d ? d.timeRemaining() : 4);
        }, {timeout: 100});
    },

    hs_web_picture__deps: ['$HS'],
    hs_web_picture: function(id, bytes, length, type) {
        var mime = UTF8ToString(type);
        var blob = new Blob([HEAPU8.slice(bytes, bytes + length)], {type: mime});
        var url = URL.createObjectURL(blob);
        var img = new Image();
        var pic = {
            img: img,
            ready: false,
            failed: false,
            w: 0,
            h: 0,
            vector: mime === 'image/svg+xml',
            rasters: new Map()
        };
        HS.pictures[id] = pic;
        img.onload = function() {
            pic.w = img.naturalWidth || 100;
            pic.h = img.naturalHeight || 100;
            pic.ready = true;
            URL.revokeObjectURL(url);
        };
        img.onerror = function() {
            pic.failed = true;
            console.error('hopspire: picture unreadable: ' + id);
        };
        img.src = url;
    },

    hs_web_measure__deps: ['$HS'],
    hs_web_measure: function(face, px, bold, text, length) {
        var m = HS.measure;
        m.font = HS.font(bold, px, face);
        return m.measureText(HS.decoder.decode(HEAPU8.subarray(text, text + length))).width;
    },
    // The font's ascent (below 0) or descent (1) at a size.
    hs_web_font_extent__deps: ['$HS'],
    hs_web_font_extent: function(face, px, bold, below) {
        var m = HS.measure;
        m.font = HS.font(bold, px, face);
        var t = m.measureText('Hg'), v = below ? t.fontBoundingBoxDescent : t.fontBoundingBoxAscent;
        return v !== undefined ? v : px * (below ? 0.24 : 0.93);
    },

    hs_web_paint__deps: ['$HS'],
    hs_web_paint: function(ops, count, strings, stringsLength) {
        var F = HEAPF32.subarray(ops >> 2, (ops >> 2) + count);
        var main = HS.ctx;
        ++HS.frame;
        // What each context was last set to: the canvas's own setters are slow enough (a colour or a font
        // is parsed every time) that an unchanged value is not set again. A restore forgets it all.
        var S = {alpha: null, fill: null, font: null, identity: false}, ctx = main;
        var alpha = function(a) {
            if (S.alpha !== a) ctx.globalAlpha = S.alpha = a;
        };
        var fill = function(style) {
            if (S.fill !== style) ctx.fillStyle = S.fill = style;
        };
        // Upright unscaled-or-stretched matrices draw with the plain transform and a destination rectangle.
        var place = function(a, b, c, d, e, f) {
            if (b === 0 && c === 0 && a > 0 && d > 0) {
                if (!S.identity) {
                    ctx.setTransform(1, 0, 0, 1, 0, 0);
                    S.identity = true;
                }
                return true;
            }
            ctx.setTransform(a, b, c, d, e, f);
            S.identity = false;
            return false;
        };
        // A picture (or a plain rectangle) in the unit square that the matrix puts on the page.
        // Masked, the mask's operands follow the quad's (masked is their place).
        var quad = function(o, masked) {
            var id = F[o];
            var a = F[o + 1], b = F[o + 2], c = F[o + 3], d = F[o + 4], e = F[o + 5], f = F[o + 6];
            var r = F[o + 11], g = F[o + 12], bl = F[o + 13];
            var src = null, sx = 0, sy = 0, sw = 1, sh = 1, pic = HS.pictures[id];
            alpha(F[o + 14]);
            // A colour, or a missing picture as a magenta box rather than nothing.
            if (!masked && (!id || pic && pic.failed)) {
                fill(id ? '#f0f' : HS.rgba(r, g, bl));
                if (place(a, b, c, d, e, f))
                    ctx.fillRect(e, f, a, d);
                else
                    ctx.fillRect(0, 0, 1, 1);
                return;
            }
            if (id && (!pic || pic.failed)) return;
            if (id) {
                if (!pic.ready) return whole = 0;
                src = HS.tinted(HS.raster(pic, F[o + 15], F[o + 16]), r, g, bl);
                var W = src.width, H = src.height;
                sx = Math.max(0, F[o + 7] * W), sy = Math.max(0, F[o + 8] * H);
                sw = Math.min(W - sx, (F[o + 9] - F[o + 7]) * W), sh = Math.min(H - sy, (F[o + 10] - F[o + 8]) * H);
                if (sw <= 0 || sh <= 0) return;
            }
            if (masked) {
                src = HS.masked(src, sx, sy, sw, sh, F, o, masked, HS.rgba(r, g, bl));
                if (src === null) whole = 0;
                if (!src) return;
                sx = sy = 0, sw = src.width, sh = src.height;
            }
            if (place(a, b, c, d, e, f))
                ctx.drawImage(src, sx, sy, sw, sh, e, f, a, d);
            else
                ctx.drawImage(src, sx, sy, sw, sh, 0, 0, 1, 1);
        };
        var i = 0, whole = 1;
        HS.tintBudget = 24576;
        HS.stale = false;
        while (i < count) {
            switch (F[i]) {
                case 1: {  // Clear
                    S.identity = false;
                    place(1, 0, 0, 1, 0, 0);
                    alpha(1);
                    main.globalCompositeOperation = 'source-over';
                    fill('#000');
                    main.fillRect(0, 0, HS.canvas.width, HS.canvas.height);
                    fill(HS.rgba(F[i + 1], F[i + 2], F[i + 3]));
                    main.fillRect(F[i + 4], F[i + 5], F[i + 6], F[i + 7]);
                    i += 8;
                    break;
                }
                case 2: {  // ClipRect
                    ctx.save();
                    place(1, 0, 0, 1, 0, 0);
                    ctx.beginPath();
                    ctx.rect(F[i + 1], F[i + 2], F[i + 3], F[i + 4]);
                    ctx.clip();
                    i += 5;
                    break;
                }
                case 3:  // Restore: what the context was set to is forgotten
                    ctx.restore();
                    S.alpha = S.fill = S.font = null;
                    S.identity = false;
                    i += 1;
                    break;
                case 4:  // Quad
                    quad(i + 1, 0);
                    i += 18;
                    break;
                case 7:  // MaskedQuad
                    quad(i + 1, i + 18);
                    i += 28;
                    break;
                case 5: {  // ClipPolygon
                    ctx.save();
                    S.identity = false;
                    ctx.setTransform(F[i + 1], F[i + 2], F[i + 3], F[i + 4], F[i + 5], F[i + 6]);
                    var n = F[i + 7];
                    ctx.beginPath();
                    for (var k = 0; k < n; ++k) {
                        var x = F[i + 8 + 2 * k], y = F[i + 9 + 2 * k];
                        if (k === 0)
                            ctx.moveTo(x, y);
                        else
                            ctx.lineTo(x, y);
                    }
                    ctx.closePath();
                    ctx.clip();
                    i += 8 + 2 * n;
                    break;
                }
                case 6: {  // Text
                    var font = HS.font(F[i + 10], F[i + 9], F[i + 11]);
                    var colour = HS.rgba(F[i + 12], F[i + 13], F[i + 14]);
                    // A text comes once by its bytes, then by its number alone (web_canvas.cpp).
                    var id = F[i + 16], entry = HS.strs.get(id);
                    if (F[i + 17] >= 0) {
                        var off = strings + F[i + 17];
                        entry = {str: HS.decoder.decode(HEAPU8.subarray(off, off + F[i + 18])), used: 0};
                        HS.strs.set(id, entry);
                    }
                    if (entry) {
                        entry.used = HS.frame;
                        HS.text(ctx, S, place, alpha, fill, F, i + 1, font, colour, entry.str);
                    }
                    i += 19;
                    break;
                }
                default:
                    console.error('hopspire: unknown paint operation ' + F[i] + ' at ' + i);
                    i = count;
            }
        }
        alpha(1);
        if (HS.stale) whole = 0;
        if (HS.frame % 60 === 0) HS.sweep();
        return whole;
    },

    // ---- sound ----
    $HSA: {
        ctx: null,
        clips: {},
        voices: {},
        unlock: function() {
            if (HSA.ctx) {
                if (HSA.ctx.state === 'suspended' && !document.hidden) HSA.ctx.resume();
                return;
            }
            var AC = window.AudioContext || window.webkitAudioContext;
            if (!AC) return;
            HSA.ctx = new AC();
            HSA.ctx.resume();
            var now = performance.now();
            for (var id in HSA.voices) {
                var v = HSA.voices[id];
                if (!v.pending || v.paused) continue;
                var elapsed = (now - v.wallStart) / 1000;
                var dur = HSA.clips[v.clip].data.length / HSA.clips[v.clip].rate;
                if (!v.loop && elapsed >= dur) {
                    v.ended = true;
                    continue;
                }
                v.offset = v.loop ? elapsed % dur : elapsed;
                HSA.start(v);
            }
        },
        suspend: function() {
            if (HSA.ctx) HSA.ctx.suspend();
        },
        resume: function() {
            if (HSA.ctx && HSA.ctx.state !== 'closed') HSA.ctx.resume();
        },
        buffer: function(key) {
            var c = HSA.clips[key];
            if (!c.buffer) {
                c.buffer = HSA.ctx.createBuffer(1, c.data.length, c.rate);
                c.buffer.getChannelData(0).set(c.data);
            }
            return c.buffer;
        },
        start: function(v) {
            var buf = HSA.buffer(v.clip);
            var src = HSA.ctx.createBufferSource();
            src.buffer = buf;
            src.loop = v.loop;
            if (!v.gain) {
                v.gain = HSA.ctx.createGain();
                v.gain.connect(HSA.ctx.destination);
            }
            v.gain.gain.value = v.volume;
            src.connect(v.gain);
            src.onended = function() {
                if (v.node === src && !v.loop) {
                    v.ended = true;
                    v.node = null;
                }
            };
            var offset = Math.min(Math.max(v.offset, 0), buf.duration);
            src.start(0, offset);
            v.node = src;
            v.startedAt = HSA.ctx.currentTime - offset;
            v.pending = false;
        },
        position: function(v) {
            var dur = HSA.clips[v.clip].data.length / HSA.clips[v.clip].rate;
            var t;
            if (v.paused || v.ended)
                t = v.offset;
            else if (v.pending || !HSA.ctx)
                t = (performance.now() - v.wallStart) / 1000;
            else
                t = HSA.ctx.currentTime - v.startedAt;
            return v.loop ? t % dur : Math.min(t, dur);
        },
    },
    hs_web_audio_clip__deps: ['$HSA'],
    hs_web_audio_clip: function(key, samples, count, rate) {
        var pcm = HEAP16.subarray(samples >> 1, (samples >> 1) + count);
        var data = new Float32Array(count);
        for (var i = 0; i < count; ++i) data[i] = pcm[i] / 32768;
        HSA.clips[key] = {data: data, rate: rate, buffer: null};
    },
    hs_web_audio_play__deps: ['$HSA'],
    hs_web_audio_play: function(voice, key, loop, volume, start) {
        var v = {
            clip: key,
            loop: !!loop,
            volume: volume,
            offset: start,
            pending: true,
            paused: false,
            ended: false,
            node: null,
            gain: null,
            startedAt: 0,
            wallStart: performance.now() - start * 1000
        };
        HSA.voices[voice] = v;
        if (HSA.ctx && HSA.ctx.state === 'running') HSA.start(v);
    },
    hs_web_audio_volume__deps: ['$HSA'],
    hs_web_audio_volume: function(voice, volume) {
        var v = HSA.voices[voice];
        if (!v) return;
        v.volume = volume;
        if (v.gain) v.gain.gain.value = volume;
    },
    hs_web_audio_pause__deps: ['$HSA'],
    hs_web_audio_pause: function(voice, paused) {
        var v = HSA.voices[voice];
        if (!v || v.ended || !!paused === v.paused) return;
        if (paused) {
            v.offset = HSA.position(v);
            if (v.node) {
                v.node.onended = null;
                v.node.stop();
                v.node = null;
            }
            v.paused = true;
        } else {
            v.paused = false;
            v.wallStart = performance.now() - v.offset * 1000;
            if (HSA.ctx && HSA.ctx.state === 'running')
                HSA.start(v);
            else
                v.pending = true;
        }
    },
    hs_web_audio_stop__deps: ['$HSA'],
    hs_web_audio_stop: function(voice) {
        var v = HSA.voices[voice];
        if (!v) return;
        if (v.node) {
            v.node.onended = null;
            v.node.stop();
        }
        if (v.gain) v.gain.disconnect();
        delete HSA.voices[voice];
    },
    hs_web_audio_playing__deps: ['$HSA'],
    hs_web_audio_playing: function(voice) {
        var v = HSA.voices[voice];
        if (!v || v.ended) return 0;
        if (!v.loop && !v.paused && (v.pending || !HSA.ctx)) {
            var c = HSA.clips[v.clip];
            if ((performance.now() - v.wallStart) / 1000 >= c.data.length / c.rate) {
                v.ended = true;
                return 0;
            }
        }
        return 1;
    },
    hs_web_audio_position__deps: ['$HSA'],
    hs_web_audio_position: function(voice) {
        var v = HSA.voices[voice];
        return v ? HSA.position(v) : 0;
    },
});
