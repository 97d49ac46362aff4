// The browser backend's frame loop (an emscripten JS library): the frame function on requestAnimationFrame,
// or on a timer while the game rests. The runtime's own main loop does the same, but brings its whole
// browser helper along (fullscreen, pointer lock, canvas resizing, preloading plugins: about 5 KB gzipped
// the page would download and never run).
mergeInto(LibraryManager.library, {
    $HS_FRAMES: {
        // Each start and stop opens a new loop; a callback of an older one finds itself stale and ends.
        loop: 0,
        restMs: 0,
        tickStart: 0,
    },
    hs_web_frames_start__deps: ['$HS_FRAMES'],
    hs_web_frames_start: function(func, arg) {
        var loop = ++HS_FRAMES.loop;
        HS_FRAMES.restMs = 0;
        var tick = function() {
            if (loop != HS_FRAMES.loop || ABORT) return;
            if (HS_FRAMES.restMs) HS_FRAMES.tickStart = performance.now();
            {{{ makeDynCall('vi', 'func') }}}(arg);
            if (loop != HS_FRAMES.loop) return;
            // The next frame as the frame just run left the timing: the next animation frame, or a timer that
            // keeps the resting pace counted from the start of the last timed frame.
            if (HS_FRAMES.restMs)
                setTimeout(tick, Math.max(0, HS_FRAMES.tickStart + HS_FRAMES.restMs - performance.now()) | 0);
            else
                requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
    },
    hs_web_frames_stop__deps: ['$HS_FRAMES'],
    hs_web_frames_stop: function() {
        ++HS_FRAMES.loop;
    },
    // 0: every animation frame; otherwise a frame each `ms` milliseconds.
    hs_web_frames_rest__deps: ['$HS_FRAMES'],
    hs_web_frames_rest: function(ms) {
        HS_FRAMES.restMs = ms;
    },
});
