// The page's side of the canvas device: the screen's pixels on <canvas id="pixels">, one
// canvas pixel per screen pixel, the state in the text of id="status", the keyboard, and a
// tap or click on the screen as the page shows it (id="screen"), which ends the wait as a
// key does. How the screen is shown is the page's business: the pixels' canvas tells it by
// its events "open" (detail: the pixels' proportions) and "show" (new pixels), and answers
// its event "save" with "saved" (detail: the PNG file's bytes, or why it could not be made).
// Module.writtenText(path) gives the page the text of a file the program wrote (its trace), or
// null; Module.writtenBytes(path) its bytes (its animation). What the page reads (the details,
// the times in the pixels' dataset, writtenText, writtenBytes) is named in quotes, so that the
// minifier keeps the names. While a paced drawing goes on, the pixels' canvas takes the event
// "pace" (detail: 'pause', 'step', 'finish', 'slower' or 'faster'), and the page's own keys do
// the same: Pause, F8, End, F2 and F4. They are not the program's keys and never end its wait;
// once the drawing is finished, they are keys like any other.
mergeInto(LibraryManager.library, {
  $CanvasScreen__deps: ['$FS'],
  $CanvasScreen__postset: 'CanvasScreen.listen(); Module["noInitialRun"] = true; addOnPostRun(CanvasScreen.runMain); Module["writtenText"] = CanvasScreen.writtenText; Module["writtenBytes"] = CanvasScreen.writtenBytes;',
  $CanvasScreen: {
    keys: 0,
    wake: null,
    waiting: false,
    canvas: null,
    saveWanted: false,
    paceControls: [],
    // The pace's controls, numbered from 1 in this order as the device (canvas_device.cpp)
    // knows them, and the page's keys for them. (Arrays: the minifier renames an object's keys.)
    paceControlNames: ['pause', 'step', 'finish', 'slower', 'faster'],
    paceKeys: ['Pause', 'F8', 'End', 'F2', 'F4'],
    // A PC keyboard buffer holds nothing for a modifier or a lock key pressed alone.
    notKeys: ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'Super', 'Hyper', 'Fn', 'FnLock',
              'CapsLock', 'NumLock', 'ScrollLock', 'Dead', 'Unidentified'],
    // The browser's own keys: moving through the page, reloading, fullscreen and every
    // shortcut, as a desktop window keeps F11, Alt+Enter and Ctrl+F5.
    browserKeys: ['Tab', 'F5', 'F11'],

    forTheProgram: function(event) {
      if (CanvasScreen.notKeys.indexOf(event.key) >= 0 || CanvasScreen.browserKeys.indexOf(event.key) >= 0) return false;
      var altGraph = event.getModifierState && event.getModifierState('AltGraph');  // a character, not a shortcut
      if ((event.ctrlKey || event.altKey || event.metaKey) && !altGraph) return false;
      if (event.key === 'Escape' && document.fullscreenElement) return false;  // it leaves fullscreen
      // Enter and Space on a link or a button are for it.
      var control = event.target && event.target.closest && event.target.closest('a[href], button');
      return !(control && (event.key === 'Enter' || event.key === ' '));
    },

    listen: function() {
      if (typeof window === 'undefined') return;
      // A first drawing context costs a few milliseconds: taken here, while the program's
      // code is still being fetched and compiled. The screen is opaque: nothing to blend.
      CanvasScreen.canvas = document.getElementById('pixels');
      CanvasScreen.context = CanvasScreen.canvas.getContext('2d', { alpha: false });
      window.addEventListener('keydown', function(event) {
        var control = CanvasScreen.paceControlNames[CanvasScreen.paceKeys.indexOf(event.key)];
        if (control && !CanvasScreen.waiting && !(event.ctrlKey || event.altKey || event.metaKey)) {
          event.preventDefault();
          if (!event.repeat) CanvasScreen.control(control);
          return;
        }
        if (CanvasScreen.forTheProgram(event)) CanvasScreen.press();
      });
      CanvasScreen.canvas.addEventListener('pace', function(event) { CanvasScreen.control(event.detail); });
      // A tap counts only once the screen is finished: a touch while the program draws is
      // taken for looking closer, not for ending what is not yet seen.
      var shown = document.getElementById('screen');
      window.addEventListener('click', function(event) {
        if (CanvasScreen.waiting && event.target === shown) CanvasScreen.press();
      });
      CanvasScreen.canvas.addEventListener('save', function() {
        if (!CanvasScreen.waiting) return;
        CanvasScreen.saveWanted = true;
        if (CanvasScreen.wake) CanvasScreen.wake();
      });
    },

    writtenText: function(path) {
      return FS.analyzePath(path).exists ? FS.readFile(path, { encoding: 'utf8' }) : null;
    },
    writtenBytes: function(path) {
      return FS.analyzePath(path).exists ? FS.readFile(path) : null;
    },

    control: function(name) {
      var code = CanvasScreen.paceControlNames.indexOf(name) + 1;
      if (CanvasScreen.waiting || code === 0) return;
      CanvasScreen.paceControls.push(code);
      if (CanvasScreen.wake) CanvasScreen.wake();
    },

    press: function() {
      CanvasScreen.keys++;
      if (CanvasScreen.wake) CanvasScreen.wake();
    },

    // main is started here rather than by the runtime: once it has given the browser a turn,
    // its return is seen only by Asyncify, and the program has to end from there.
    runMain: function() {
      callMain(arguments_);
      if (!Asyncify.currData) return;  // it ended without a turn
      // exit() ends the runtime by throwing ExitStatus, which is no error here.
      Asyncify.whenDone().then(function(code) { exit(code); }).catch(function(error) {
        if (!(error instanceof ExitStatus)) throw error;
      });
    },

    // The status's text changed in place: a new text would be painted, and counted, as new
    // content of the page.
    status: function(text) {
      var status = document.getElementById('status');
      if (!status) return;
      if (status.firstChild && status.firstChild.nodeType === Node.TEXT_NODE) status.firstChild.data = text;
      else status.textContent = text;
    },
  },

  curveplots_canvas_open__deps: ['$CanvasScreen'],
  curveplots_canvas_open: function(width, height, xAspect, yAspect) {
    var canvas = CanvasScreen.canvas;
    canvas.width = width;
    canvas.height = height;
    canvas.dispatchEvent(new CustomEvent('open', { detail: { 'xAspect': xAspect, 'yAspect': yAspect } }));
    CanvasScreen.status('drawing');
    canvas.dataset['openedMs'] = performance.now();
  },

  curveplots_canvas_show__deps: ['$CanvasScreen'],
  curveplots_canvas_show: function(rgba, width, top, rows) {
    var canvas = CanvasScreen.canvas;
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, 4 * width * canvas.height);
    CanvasScreen.context.putImageData(new ImageData(pixels, width, canvas.height), 0, 0, 0, top, width, rows);
    canvas.dispatchEvent(new Event('show'));
    if (!canvas.dataset['firstFrameMs']) canvas.dataset['firstFrameMs'] = performance.now();
  },

  curveplots_canvas_finished__deps: ['$CanvasScreen'],
  curveplots_canvas_finished: function() {
    CanvasScreen.canvas.dataset['finishedMs'] = performance.now();
    CanvasScreen.waiting = true;
    var touch = window.matchMedia && window.matchMedia('(any-pointer: coarse)').matches;
    CanvasScreen.status('finished: press a key (not Tab, F5, F11 or Ctrl/Alt/Meta)' + (touch ? ' or tap the screen' : ''));
  },

  curveplots_canvas_save_wanted__deps: ['$CanvasScreen'],
  curveplots_canvas_save_wanted: function() {
    var wanted = CanvasScreen.saveWanted;
    CanvasScreen.saveWanted = false;
    return wanted ? 1 : 0;
  },

  // The file the program wrote at `path`, handed to the page and removed; or why it could not.
  curveplots_canvas_saved__deps: ['$CanvasScreen', '$FS'],
  curveplots_canvas_saved: function(path, error) {
    var detail = error ? { 'error': UTF8ToString(error) } : { 'png': FS.readFile(UTF8ToString(path)) };
    if (!error) FS.unlink(UTF8ToString(path));
    CanvasScreen.canvas.dispatchEvent(new CustomEvent('saved', { detail: detail }));
  },

  curveplots_canvas_pace_control__deps: ['$CanvasScreen'],
  curveplots_canvas_pace_control: function() { return CanvasScreen.paceControls.shift() || 0; },

  curveplots_canvas_drawing__deps: ['$CanvasScreen'],
  curveplots_canvas_drawing: function(state) { CanvasScreen.status(UTF8ToString(state)); },

  curveplots_canvas_key_waiting__deps: ['$CanvasScreen'],
  curveplots_canvas_key_waiting: function() { return CanvasScreen.keys > 0 ? 1 : 0; },

  // A zero wait goes through a message rather than a timer, which browsers hold back to 4 ms
  // when timers nest.
  curveplots_canvas_yield__deps: ['$CanvasScreen'],
  // until: 1, a key (or a save); 2, a key or a control of the pace.
  curveplots_canvas_yield: function(ms, until) {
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
      if (until === 1 && CanvasScreen.keys > 0) return resume();
      if (until === 2 && CanvasScreen.paceControls.length > 0) return resume();
      if (until) CanvasScreen.wake = resume;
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
