// The page's half of the browser backend (an emscripten JS library): paints the operation buffer of
// web_canvas.cpp on Canvas 2D, decodes the game's SVG pictures with the browser, measures text, plays the
// synthesised clips through WebAudio, feeds pointer, key, gamepad, focus and visibility events to the
// engine and mirrors the saves folder to IndexedDB.
mergeInto(LibraryManager.library, {
    $HS: {
        canvas: null,
        ctx: null,
        scratch: null,
        sctx: null,
        measure: null,
        pictures: {},
        frame: 0,
        decoder: null,
        families: [
            '"DejaVu Sans", "Noto Sans", Roboto, "Helvetica Neue", Arial, sans-serif',
            '"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Sans SC", "PingFang SC", "Microsoft YaHei", sans-serif',
        ],
        syncing: false,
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
                var c = document.createElement('canvas');
                c.width = w;
                c.height = h;
                c.getContext('2d').drawImage(pic.img, 0, 0, w, h);
                r = {canvas: c, tints: new Map(), used: 0};
                pic.rasters.set(step, r);
            }
            r.used = HS.frame;
            return r;
        },
        // A tinted copy: the picture multiplied by the colour, its own alpha kept.
        tinted: function(r, cr, cg, cb) {
            if (cr >= 1 && cg >= 1 && cb >= 1) return r.canvas;
            var key = ((cr * 255) | 0) + ',' + ((cg * 255) | 0) + ',' + ((cb * 255) | 0);
            var t = r.tints.get(key);
            if (!t) {
                var c = document.createElement('canvas');
                c.width = r.canvas.width;
                c.height = r.canvas.height;
                var x = c.getContext('2d');
                x.drawImage(r.canvas, 0, 0);
                x.globalCompositeOperation = 'multiply';
                x.fillStyle = 'rgb(' + key + ')';
                x.fillRect(0, 0, c.width, c.height);
                x.globalCompositeOperation = 'destination-in';
                x.drawImage(r.canvas, 0, 0);
                t = {canvas: c, used: 0};
                r.tints.set(key, t);
            }
            t.used = HS.frame;
            return t.canvas;
        },
        // Drops rasters and tints unused for a few seconds (a colour tween makes a new tint every frame).
        sweep: function() {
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
        rgba: function(r, g, b) {
            return 'rgb(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ')';
        },
        resize: function() {
            var c = HS.canvas, dpr = window.devicePixelRatio || 1;
            var rect = c.getBoundingClientRect();
            var w = Math.max(1, Math.round(rect.width * dpr)), h = Math.max(1, Math.round(rect.height * dpr));
            if (c.width !== w || c.height !== h) {
                c.width = w;
                c.height = h;
            }
            if (HS.scratch.width !== w || HS.scratch.height !== h) {
                HS.scratch.width = w;
                HS.scratch.height = h;
            }
            Module['_hs_web_on_resize'](rect.width, rect.height, dpr);
        },
    },

    hs_web_setup__deps: ['$HS', '$HSA', 'malloc', 'free'],
    hs_web_setup: function() {
        var c = Module['canvas'] || document.getElementById('game');
        HS.canvas = c;
        HS.ctx = c.getContext('2d', {alpha: false});
        HS.scratch = document.createElement('canvas');
        HS.sctx = HS.scratch.getContext('2d');
        HS.measure = document.createElement('canvas').getContext('2d');
        HS.decoder = new TextDecoder('utf-8');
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

    hs_web_first_frame: function() {
        Module['hsFirstFrameMs'] = performance.now();
        if (Module['onFirstFrame']) Module['onFirstFrame']();
    },

    hs_web_poll_gamepads__deps: ['$HS'],
    hs_web_poll_gamepads: function() {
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
        m.font = (bold ? 'bold ' : '') + px + 'px ' + HS.families[face === 1 ? 1 : 0];
        return m.measureText(HS.decoder.decode(HEAPU8.subarray(text, text + length))).width;
    },
    hs_web_font_ascent__deps: ['$HS'],
    hs_web_font_ascent: function(face, px, bold) {
        var m = HS.measure;
        m.font = (bold ? 'bold ' : '') + px + 'px ' + HS.families[face === 1 ? 1 : 0];
        var t = m.measureText('Hg');
        return t.fontBoundingBoxAscent !== undefined ? t.fontBoundingBoxAscent : px * 0.93;
    },
    hs_web_font_descent__deps: ['$HS'],
    hs_web_font_descent: function(face, px, bold) {
        var m = HS.measure;
        m.font = (bold ? 'bold ' : '') + px + 'px ' + HS.families[face === 1 ? 1 : 0];
        var t = m.measureText('Hg');
        return t.fontBoundingBoxDescent !== undefined ? t.fontBoundingBoxDescent : px * 0.24;
    },

    hs_web_paint__deps: ['$HS'],
    hs_web_paint: function(ops, count, strings, stringsLength) {
        var F = HEAPF32.subarray(ops >> 2, (ops >> 2) + count);
        var main = HS.ctx, ctx = main;
        ++HS.frame;
        var i = 0;
        // A picture (or a plain rectangle) in the unit square that the matrix puts on the page.
        var quad = function(target, o, white) {
            var id = F[o];
            target.setTransform(F[o + 1], F[o + 2], F[o + 3], F[o + 4], F[o + 5], F[o + 6]);
            var r = F[o + 11], g = F[o + 12], b = F[o + 13], a = F[o + 14];
            target.globalAlpha = white ? 1 : a;
            if (id === 0) {
                target.fillStyle = white ? '#fff' : HS.rgba(r, g, b);
                target.fillRect(0, 0, 1, 1);
                return;
            }
            var pic = HS.pictures[id];
            if (!pic || pic.failed) {
                // A missing picture shows as a magenta box rather than nothing.
                if (pic && pic.failed) {
                    target.fillStyle = '#f0f';
                    target.fillRect(0, 0, 1, 1);
                }
                return;
            }
            if (!pic.ready) return;
            var ras = HS.raster(pic, F[o + 15], F[o + 16]);
            var src = white ? ras.canvas : HS.tinted(ras, r, g, b);
            var W = src.width, H = src.height;
            var sx = Math.max(0, F[o + 7] * W), sy = Math.max(0, F[o + 8] * H);
            var sw = Math.min(W - sx, (F[o + 9] - F[o + 7]) * W), sh = Math.min(H - sy, (F[o + 10] - F[o + 8]) * H);
            if (sw <= 0 || sh <= 0) return;
            target.drawImage(src, sx, sy, sw, sh, 0, 0, 1, 1);
        };
        var maskBounds = null;
        while (i < count) {
            switch (F[i]) {
                case 1: {  // Clear
                    main.setTransform(1, 0, 0, 1, 0, 0);
                    main.globalAlpha = 1;
                    main.globalCompositeOperation = 'source-over';
                    main.fillStyle = '#000';
                    main.fillRect(0, 0, HS.canvas.width, HS.canvas.height);
                    main.fillStyle = HS.rgba(F[i + 1], F[i + 2], F[i + 3]);
                    main.fillRect(F[i + 4], F[i + 5], F[i + 6], F[i + 7]);
                    i += 8;
                    break;
                }
                case 2: {  // ClipRect
                    ctx.save();
                    ctx.setTransform(1, 0, 0, 1, 0, 0);
                    ctx.beginPath();
                    ctx.rect(F[i + 1], F[i + 2], F[i + 3], F[i + 4]);
                    ctx.clip();
                    i += 5;
                    break;
                }
                case 3:  // Restore
                    ctx.restore();
                    i += 1;
                    break;
                case 4:  // Quad
                    quad(ctx, i + 1, false);
                    i += 18;
                    break;
                case 5: {  // ClipPolygon
                    ctx.save();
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
                    ctx.setTransform(F[i + 1], F[i + 2], F[i + 3], F[i + 4], F[i + 5], F[i + 6]);
                    ctx.font =
                        (F[i + 10] ? 'bold ' : '') + F[i + 9] + 'px ' + HS.families[F[i + 11] === 1 ? 1 : 0];
                    ctx.fillStyle = HS.rgba(F[i + 12], F[i + 13], F[i + 14]);
                    ctx.globalAlpha = F[i + 15];
                    ctx.textBaseline = 'alphabetic';
                    var off = strings + F[i + 16];
                    ctx.fillText(
                        HS.decoder.decode(HEAPU8.subarray(off, off + F[i + 17])), F[i + 7], F[i + 8]);
                    i += 18;
                    break;
                }
                case 7: {  // MaskBegin: the sprite goes on the scratch canvas first
                    maskBounds = [F[i + 1], F[i + 2], F[i + 3], F[i + 4]];
                    ctx = HS.sctx;
                    ctx.setTransform(1, 0, 0, 1, 0, 0);
                    ctx.globalCompositeOperation = 'source-over';
                    ctx.clearRect(maskBounds[0], maskBounds[1], maskBounds[2], maskBounds[3]);
                    i += 5;
                    break;
                }
                case 8: {  // MaskShape: keep (inside) or cut (outside) what the mask covers
                    ctx.save();
                    ctx.setTransform(1, 0, 0, 1, 0, 0);
                    ctx.beginPath();
                    ctx.rect(maskBounds[0], maskBounds[1], maskBounds[2], maskBounds[3]);
                    ctx.clip();
                    ctx.globalCompositeOperation = F[i + 1] === 1 ? 'destination-in' : 'destination-out';
                    // The mask's operands laid out as a quad's: picture, matrix, whole picture, white, size.
                    var q = [F[i + 2], F[i + 3], F[i + 4], F[i + 5], F[i + 6], F[i + 7], F[i + 8], 0, 0, 1, 1, 1, 1, 1, 1,
                             F[i + 9], F[i + 10]];
                    var saved = F;
                    F = q;
                    quad(ctx, 0, true);
                    F = saved;
                    ctx.restore();
                    i += 11;
                    break;
                }
                case 9: {  // MaskEnd
                    ctx = main;
                    main.save();
                    main.setTransform(1, 0, 0, 1, 0, 0);
                    main.globalAlpha = 1;
                    var mb = maskBounds;
                    main.drawImage(HS.scratch, mb[0], mb[1], mb[2], mb[3], mb[0], mb[1], mb[2], mb[3]);
                    main.restore();
                    i += 1;
                    break;
                }
                default:
                    console.error('hopspire: unknown paint operation ' + F[i] + ' at ' + i);
                    i = count;
            }
        }
        main.globalAlpha = 1;
        if (HS.frame % 60 === 0) HS.sweep();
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
