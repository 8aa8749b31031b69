// The page's side of the canvas device: the screen on <canvas id="screen">, the state in
// the text of id="status", the keyboard, and a tap or click on the screen, which ends the
// wait as a key does. The page around it is the page's business.
mergeInto(LibraryManager.library, {
  $CanvasScreen__postset: 'CanvasScreen.listen(); Module["noInitialRun"] = true; addOnPostRun(CanvasScreen.runMain);',
  $CanvasScreen: {
    keys: 0,
    wake: null,
    waiting: false,
    canvas: null,
    shownHeight: 0,
    // A PC keyboard buffer holds nothing for a modifier or a lock key pressed alone.
    notKeys: ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'Super', 'Hyper', 'Fn', 'FnLock',
              'CapsLock', 'NumLock', 'ScrollLock', 'Dead', 'Unidentified'],

    listen: function() {
      if (typeof window === 'undefined') return;
      // A first drawing context costs a few milliseconds: taken here, while the program's
      // code is still being fetched and compiled. The screen is opaque: nothing to blend.
      CanvasScreen.canvas = document.getElementById('screen');
      CanvasScreen.context = CanvasScreen.canvas.getContext('2d', { alpha: false });
      window.addEventListener('keydown', function(event) {
        if (CanvasScreen.notKeys.indexOf(event.key) < 0) CanvasScreen.press();
      });
      // A tap counts only once the screen is finished: a touch while the program draws is
      // taken for looking closer, not for ending what is not yet seen.
      window.addEventListener('click', function(event) {
        if (CanvasScreen.waiting && event.target === CanvasScreen.canvas) CanvasScreen.press();
      });
      window.addEventListener('resize', function() { CanvasScreen.fit(); });
      CanvasScreen.watchDensity();
    },

    press: function() {
      CanvasScreen.keys++;
      if (CanvasScreen.wake) CanvasScreen.wake();
    },

    // Zooming fires a resize; a window moved to a screen of another density may not.
    watchDensity: function() {
      if (!window.matchMedia) return;
      var query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      query.addEventListener('change', function() {
        CanvasScreen.fit();
        CanvasScreen.watchDensity();
      }, { once: true });
    },

    // main is started here rather than by the runtime: once it has given the browser a turn,
    // its return is seen only by Asyncify, and the program has to end from there.
    runMain: function() {
      callMain(arguments_);
      if (!Asyncify.currData) return;  // it ended without a turn
      Asyncify.whenDone().then(function(code) { exit(code); }, function(error) {
        if (!(error instanceof ExitStatus)) throw error;  // exit() called while resumed
      });
    },

    status: function(text) {
      var status = document.getElementById('status');
      if (status) status.textContent = text;
    },

    // The largest whole scale, in device pixels, that fits the canvas's container (a
    // fraction when even one is too big), pixels in the adapter's proportions: at a zoom of
    // 150% a screen pixel is 1, 2 or 3 device pixels wide, never a mix. The backing store
    // stays one pixel per screen pixel.
    fit: function() {
      var canvas = CanvasScreen.canvas;
      if (!canvas) return;
      var box = canvas.parentElement;
      var density = window.devicePixelRatio || 1;
      var room = density * Math.min(box.clientWidth / canvas.width, box.clientHeight / CanvasScreen.shownHeight);
      var scale = room >= 1 ? Math.floor(room) : room;
      canvas.style.width = (scale * canvas.width / density) + 'px';
      canvas.style.height = (scale * CanvasScreen.shownHeight / density) + 'px';
    },
  },

  curveplots_canvas_open__deps: ['$CanvasScreen'],
  curveplots_canvas_open: function(width, height, xAspect, yAspect) {
    var canvas = CanvasScreen.canvas;
    canvas.width = width;
    canvas.height = height;
    CanvasScreen.shownHeight = height * yAspect / xAspect;
    CanvasScreen.fit();
    CanvasScreen.status('drawing');
    canvas.dataset.openedMs = performance.now();
  },

  curveplots_canvas_show__deps: ['$CanvasScreen'],
  curveplots_canvas_show: function(rgba, width, top, rows) {
    var canvas = CanvasScreen.canvas;
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, 4 * width * canvas.height);
    CanvasScreen.context.putImageData(new ImageData(pixels, width, canvas.height), 0, 0, 0, top, width, rows);
    if (!canvas.dataset.firstFrameMs) canvas.dataset.firstFrameMs = performance.now();
  },

  curveplots_canvas_finished__deps: ['$CanvasScreen'],
  curveplots_canvas_finished: function() {
    CanvasScreen.canvas.dataset.finishedMs = performance.now();
    CanvasScreen.waiting = true;
    var touch = window.matchMedia && matchMedia('(any-pointer: coarse)').matches;
    CanvasScreen.status('finished: press any key' + (touch ? ' or tap the screen' : ''));
  },

  curveplots_canvas_key_waiting__deps: ['$CanvasScreen'],
  curveplots_canvas_key_waiting: function() { return CanvasScreen.keys > 0 ? 1 : 0; },

  // A zero wait goes through a message rather than a timer, which browsers hold back to 4 ms
  // when timers nest.
  curveplots_canvas_yield__deps: ['$CanvasScreen'],
  curveplots_canvas_yield: function(ms, untilKey) {
    return Asyncify.handleSleep(function(wakeUp) {
      var done = false;
      var timer = null;
      var resume = function() {
        if (done) return;
        done = true;
        CanvasScreen.wake = null;
        if (timer !== null) clearTimeout(timer);
        wakeUp();
      };
      if (untilKey) {
        if (CanvasScreen.keys > 0) return resume();
        CanvasScreen.wake = resume;
      }
      if (ms > 0) {
        timer = setTimeout(resume, ms);
      } else {
        var channel = new MessageChannel();
        channel.port1.onmessage = resume;
        channel.port2.postMessage(null);
      }
    });
  },
});
