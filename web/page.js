// Shows the screen of the program that the loader in index.html runs, and runs the page's
// controls. The program draws on the canvas id="pixels", one canvas pixel per screen pixel,
// which the page shows enlarged on id="screen".
'use strict';

(function () {
  // Each program and what it draws, for the screen's label.
  var curves = {
    bandplot: 'the grid points where |x⁴ + y⁴ − 50| < 3',
    scanplot: 'the quartic x⁴ + y⁴ = 50',
    fociplot: 'the four ovals whose distances to (±2, ±2) multiply to 63.99',
  };
  // And how, for the caption.
  var methods = {
    bandplot: 'a band of grid points, in raster order',
    scanplot: 'sign changes along the rows, then the columns',
    fociplot: 'counted subdivisions of 700 rows, then 700 columns',
  };
  var adapters = @CURVEPLOTS_ADAPTER_TABLE@;  // platform/adapters.json, filled in by the build

  var query = new URLSearchParams(location.search);
  var run = window.programRun;  // set by the loader in index.html
  var status = document.getElementById('status');
  var screen = document.getElementById('screen');
  var pixels = document.getElementById('pixels');
  var saveButton = document.getElementById('save');
  var fullscreenButton = document.getElementById('fullscreen');
  var controls = document.querySelector('footer');
  var paceChoice = document.getElementById('pace');
  var pauseButton = document.getElementById('pause');
  var stepButton = document.getElementById('step');
  var finishButton = document.getElementById('finish');
  var againButton = document.getElementById('again');

  // A message goes below the screen, with the program's own.
  function say(line) {
    document.getElementById('console').textContent += line + '\n';
  }

  // Each link of the page changes one setting and keeps the others; the current choice is marked.
  var current = { program: run.program, adapter: run.adapter.toLowerCase(), scale: run.scale };
  document.querySelectorAll('nav a').forEach(function (a) {
    var own = new URLSearchParams(a.getAttribute('href'));
    var choice = new URLSearchParams(query);
    own.forEach(function (value, key) {
      if (key === 'scale' && value === 'fill') choice.delete(key);  // the default
      else choice.set(key, value);
      if (current[key] === value) a.setAttribute('aria-current', 'page');
    });
    a.href = '?' + choice.toString();
  });

  // The pace is kept in the address; a new one runs the program again at it.
  paceChoice.value = run.pace;
  if (paceChoice.value !== run.pace) {  // a pace the list does not hold, such as 90s: shown as it is
    paceChoice.add(new Option(run.pace, run.pace));
    paceChoice.value = run.pace;
  }
  paceChoice.addEventListener('change', function () {
    var choice = new URLSearchParams(query);
    choice.set('pace', paceChoice.value);
    location.search = choice.toString();
  });
  againButton.addEventListener('click', function () { location.reload(); });
  document.getElementById('caption').textContent = run.program in curves && !run.all
    ? run.program + ': ' + curves[run.program] + ', by ' + methods[run.program] : '';

  // The whole page fullscreen, the screen in it as large as it goes; the program goes on
  // waiting. Where the browser has no fullscreen, the control says so by being unavailable.
  fullscreenButton.disabled = !document.fullscreenEnabled;
  fullscreenButton.addEventListener('click', function () {
    var done = document.fullscreenElement ? document.exitFullscreen() : document.documentElement.requestFullscreen();
    done.catch(function (reason) { say('fullscreen: ' + reason.message); });
  });
  document.addEventListener('fullscreenchange', function () {
    fullscreenButton.textContent = document.fullscreenElement ? 'exit fullscreen' : 'fullscreen';
  });

  if (run.all) {
    runAll();
    return;
  }
  if (!run.started) return;  // the loader said why
  var program = run.program;
  var adapter = run.adapter;
  var scale = run.scale;

  // ?program=all: the three programs, each in a frame of its own (a page with only its caption
  // and screen), at one pace; one status, and the pace's controls and keys act on all three.
  // The status is the one of the three least far on; finished once all three are.
  function runAll() {
    var names = Object.keys(curves);
    var stage = document.getElementById('stage');
    screen.hidden = true;
    var holder = document.createElement('div');
    holder.id = 'all';
    var frames = names.map(function (name) {
      var frame = document.createElement('iframe');
      var address = new URLSearchParams({ program: name, adapter: run.adapter, pace: run.pace, scale: run.scale, within: 'all' });
      frame.title = name + ': ' + curves[name];
      frame.src = '?' + address.toString();
      holder.appendChild(frame);
      return frame;
    });
    stage.appendChild(holder);
    function statusOf(frame) {
      var shown = frame.contentDocument && frame.contentDocument.getElementById('status');
      return shown ? shown.textContent : 'loading';
    }
    function percent(text) {
      var found = /(\d+)%/.exec(text);
      return found ? Number(found[1]) : -1;
    }
    function follow() {
      var states = frames.map(statusOf);
      var drawing = states.filter(function (text) { return /^drawing/.test(text); });
      var text;
      if (drawing.length > 0) text = drawing.sort(function (a, b) { return percent(a) - percent(b); })[0];
      else if (states.every(function (state) { return /^finished/.test(state); })) text = 'finished: all three';
      else text = states.filter(function (state) { return !/^finished/.test(state); })[0];
      if (status.textContent !== text) status.textContent = text;
      var paced = /^drawing (rows|columns)/.test(text);
      var paused = / \(paused\)/.test(text);
      pauseButton.disabled = finishButton.disabled = !paced;
      stepButton.disabled = !paced || !paused;
      pauseButton.textContent = paused ? 'resume' : 'pause';
      saveButton.disabled = true;
    }
    frames.forEach(function (frame) {
      frame.addEventListener('load', function () {
        new MutationObserver(follow).observe(frame.contentDocument.getElementById('status'), { childList: true, characterData: true, subtree: true });
        follow();
      });
    });
    function control(name) {
      frames.forEach(function (frame) {
        var pixels = frame.contentDocument && frame.contentDocument.getElementById('pixels');
        if (pixels) pixels.dispatchEvent(new frame.contentWindow.CustomEvent('pace', { detail: name }));
      });
    }
    [[pauseButton, 'pause'], [stepButton, 'step'], [finishButton, 'finish']].forEach(function (pair) {
      pair[0].addEventListener('click', function () { control(pair[1]); });
    });
    // The page's keys of the pace (canvas_device.js), for all three.
    var keys = ['Pause', 'F8', 'End', 'F2', 'F4'];
    var controls = ['pause', 'step', 'finish', 'slower', 'faster'];
    window.addEventListener('keydown', function (event) {
      var key = keys.indexOf(event.key);
      if (key < 0 || event.ctrlKey || event.altKey || event.metaKey || status.textContent === 'finished: all three') return;
      event.preventDefault();
      if (!event.repeat) control(controls[key]);
    });
    document.title = 'bandplot, scanplot and fociplot (' + run.adapter + ')';
  }

  // The screen's size and its pixels' proportions: the adapter's, as far as the page knows
  // it, so that the screen has its place from the first paint; the program's once it opens.
  var known = adapters.filter(function (entry) { return entry.name === adapter.toLowerCase(); })[0] || adapters[0];
  var shape = { width: known.maxX + 1, height: known.maxY + 1, xAspect: known.xAspect, yAspect: known.yAspect };
  var view = null;  // the screen's drawing context, from the first layout on

  // The screen as large as the stage allows, in the adapter's pixel proportions. Enlarged
  // sharply: first by the next whole number of pixels, then smoothly down to the size, a step
  // that blends only where two pixels meet; so every row and column shows at the same weight
  // and no line drops out. Where whole numbers fill the stage, that is all. With scale=whole:
  // the largest whole number of device pixels per screen pixel that fits (a fraction when
  // even one is too big), nearest-neighbour.
  // In fullscreen on a wide display the controls stand beside the screen (index.html fixes
  // them there): the screen keeps the middle, with room for them on either side.
  function layout() {
    var density = window.devicePixelRatio || 1;
    var stage = screen.parentElement;
    var shownHeight = shape.height * shape.yAspect / shape.xAspect;
    var placed = getComputedStyle(controls);
    var beside = placed.position === 'fixed' ? parseFloat(placed.minWidth) : 0;
    var room = density * Math.min((stage.clientWidth - 2 * beside) / shape.width, stage.clientHeight / shownHeight);
    var factor = room;
    var whole = Math.round(room);
    if (scale === 'whole') factor = room >= 1 ? Math.floor(room) : room;
    else if (whole >= 1 && Math.abs(room - whole) * Math.max(shape.width, shownHeight) < 1) factor = whole;
    var across = factor * shape.width;
    var down = factor * shownHeight;
    var sharp = scale === 'whole' ? [1, 1]
      : [Math.max(1, Math.ceil(across / shape.width)), Math.max(1, Math.ceil(down / shape.height))];
    if (!view || screen.width !== sharp[0] * shape.width || screen.height !== sharp[1] * shape.height) {
      screen.width = sharp[0] * shape.width;
      screen.height = sharp[1] * shape.height;
      view = screen.getContext('2d', { alpha: false });
    }
    var exact = screen.width === across && screen.height === down;
    screen.style.imageRendering = scale === 'whole' || exact ? 'pixelated' : 'auto';
    screen.style.width = (across / density) + 'px';
    screen.style.height = (down / density) + 'px';
    if (beside) document.documentElement.style.setProperty('--beside', (stage.clientWidth - across / density) / 2 + 'px');
    screen.style.visibility = 'visible';
    paint();
  }

  function paint() {
    view.imageSmoothingEnabled = false;
    view.drawImage(pixels, 0, 0, screen.width, screen.height);
  }

  // The program's pixels are shown once a frame, however often it draws.
  var painting = false;
  pixels.addEventListener('show', function () {
    if (painting || !view) return;
    painting = true;
    requestAnimationFrame(function () {
      painting = false;
      paint();
    });
  });
  pixels.addEventListener('open', function (event) {
    shape = { width: pixels.width, height: pixels.height, xAspect: event.detail.xAspect, yAspect: event.detail.yAspect };
    layout();
  });
  // The stage changes with the window, the zoom, fullscreen and the lines below it; a window
  // moved to a screen of another density may keep its size. The first layout waits for the
  // program's code to be compiled: before, the main thread is the compiler's to hand it over
  // at once (the screen is hidden until then; its place is kept).
  function watchDensity() {
    matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)').addEventListener('change', function () {
      layout();
      watchDensity();
    }, { once: true });
  }
  function watchStage() {
    new ResizeObserver(layout).observe(screen.parentElement);
    watchDensity();
  }
  window.programCode.then(watchStage, watchStage);

  // The screen as a file: the program writes it as a headless run would, while it waits.
  var saveName = program + '-' + adapter + '.png';
  saveButton.addEventListener('click', function () {
    pixels.dispatchEvent(new Event('save'));
  });
  pixels.addEventListener('saved', function (event) {
    if (event.detail.error) {
      say(event.detail.error);
      return;
    }
    var a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([event.detail.png], { type: 'image/png' }));
    a.download = saveName;
    a.click();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 60000);
  });

  // The pace's controls act while the program draws at a pace (canvas_device.js).
  [[pauseButton, 'pause'], [stepButton, 'step'], [finishButton, 'finish']].forEach(function (control) {
    control[0].addEventListener('click', function () {
      pixels.dispatchEvent(new CustomEvent('pace', { detail: control[1] }));
    });
  });

  // Once a program has run, the site's files are kept for opening it without a network
  // (where the browser allows it: https or this machine); registering earlier would fetch
  // them while the program starts.
  var kept = false;
  function keepForOffline() {
    if (kept || !('serviceWorker' in navigator)) return;
    kept = true;
    navigator.serviceWorker.register('offline.js').catch(function () {});  // then online only, as before
  }

  // The screen's label follows the status; the screen can be saved while the program waits;
  // once the program has drawn, the site is kept.
  function follow() {
    screen.setAttribute('aria-label', program + ': ' + curves[program] + '; adapter ' + adapter + '; ' + status.textContent);
    saveButton.disabled = !/^finished/.test(status.textContent);
    var paced = /^drawing (rows|columns)/.test(status.textContent);
    var paused = / \(paused\)/.test(status.textContent);
    pauseButton.disabled = finishButton.disabled = !paced;
    stepButton.disabled = !paced || !paused;
    pauseButton.textContent = paused ? 'resume' : 'pause';
    if (/^(finished|ended)/.test(status.textContent)) keepForOffline();
  }
  new MutationObserver(follow).observe(status, { childList: true, characterData: true, subtree: true });
  follow();
  document.title = program + ' (' + adapter + ')';
})();
