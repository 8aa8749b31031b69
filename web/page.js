// Runs one program, chosen by the URL (?program=fociplot&adapter=ega&trace=1), on the canvas.
// The program reads its settings from its environment, as it does on the desktop.
'use strict';

(function () {
  // Each program and what it draws, for the screen's label.
  var curves = {
    bandplot: 'the grid points where |x⁴ + y⁴ − 50| < 3',
    scanplot: 'the quartic x⁴ + y⁴ = 50',
    fociplot: 'the four ovals whose distances to (±2, ±2) multiply to 63.99',
  };
  var programs = Object.keys(curves);
  var adapters = @CURVEPLOTS_ADAPTER_NAMES@;  // platform/adapters.json's, filled in by the build
  var tracePath = '/worldwin.trace';

  var query = new URLSearchParams(location.search);
  var program = document.documentElement.dataset.program;  // chosen in index.html
  var adapter = query.get('adapter') || 'vga';
  var trace = query.get('trace') === '1';

  var status = document.getElementById('status');
  var output = document.getElementById('console');
  var screen = document.getElementById('screen');

  function say(line) {
    output.textContent += line + '\n';
  }

  // Control characters shown as escapes, as the programs show them, so that a message stays
  // one readable line.
  function shown(text) {
    return text.replace(/[\u0000-\u001f\u007f]/g, function (c) {
      return '\\x' + c.charCodeAt(0).toString(16).toUpperCase().padStart(2, '0');
    });
  }

  // The runtime copies each environment string one byte per character: a setting goes in as
  // its UTF-8 bytes, whole, as a desktop's environment holds it.
  function environmentString(text) {
    return Array.from(new TextEncoder().encode(text), function (byte) { return String.fromCharCode(byte); }).join('');
  }

  function link(parent, text, settings, current) {
    var choice = new URLSearchParams(query);
    Object.keys(settings).forEach(function (key) { choice.set(key, settings[key]); });
    var a = document.createElement('a');
    a.textContent = text;
    a.href = '?' + choice.toString();
    if (current) a.setAttribute('aria-current', 'page');
    parent.appendChild(a);
  }

  programs.forEach(function (name) {
    link(document.getElementById('programs'), name, { program: name }, name === program);
  });
  adapters.forEach(function (name) {
    link(document.getElementById('adapters'), name, { adapter: name }, name.toLowerCase() === adapter.toLowerCase());
  });

  if (!Object.prototype.hasOwnProperty.call(curves, program)) {
    say("unknown program '" + shown(program) + "' (known: " + programs.join(', ') + ')');
    status.textContent = 'ended: unknown program';
    screen.setAttribute('aria-label', 'no program: unknown program');
    return;
  }

  // Once a program has run, the site's files are kept for opening it without a network
  // (where the browser allows it: https or this machine); registering earlier would fetch
  // them while the program starts.
  var kept = false;
  function keepForOffline() {
    if (kept || !('serviceWorker' in navigator)) return;
    kept = true;
    navigator.serviceWorker.register('offline.js').catch(function () {});  // then online only, as before
  }

  // The screen's label follows the status; once the program has drawn, the site is kept.
  function follow() {
    screen.setAttribute('aria-label', program + ': ' + curves[program] + '; adapter ' + adapter + '; ' + status.textContent);
    if (/^(finished|ended)/.test(status.textContent)) keepForOffline();
  }
  new MutationObserver(follow).observe(status, { childList: true, characterData: true, subtree: true });
  follow();
  document.title = program + ' (' + adapter + ')';

  var settings = { BGI_ADAPTER: adapter };
  if (trace) settings.WORLDWIN_TRACE = tracePath;
  // No environment holds a NUL: the desktop cannot hand the program such a value either.
  var cut = Object.keys(settings).filter(function (name) { return settings[name].indexOf('\0') >= 0; });
  if (cut.length > 0) {
    say(cut[0] + ": '" + shown(settings[cut[0]]) + "' holds a NUL character, which no setting can");
    status.textContent = 'ended: bad setting';
    return;
  }

  function offerTrace() {
    if (!trace || !Module.FS.analyzePath(tracePath).exists) return;
    var text = Module.FS.readFile(tracePath, { encoding: 'utf8' });
    var a = document.getElementById('trace');
    a.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    a.download = program + '-' + adapter + '.trace';
    a.hidden = false;
  }

  window.Module = {
    arguments: [],
    print: say,
    printErr: say,
    stdin: function () { return null; },  // nothing to read: a read ends at once, as from /dev/null
    // The code index.html has compiled meanwhile.
    instantiateWasm: function (imports, receive) {
      window.programCode.then(function (code) {
        return WebAssembly.instantiate(code, imports).then(function (instance) { return [instance, code]; });
      }).then(function (loaded) { receive(loaded[0], loaded[1]); }, function (reason) {
        say('cannot load ' + program + '.wasm: ' + reason.message);
        status.textContent = 'ended: not loaded';
      });
      return {};
    },
    preRun: [function () {
      Object.keys(settings).forEach(function (name) { Module.ENV[name] = environmentString(settings[name]); });
    }],
    onExit: function (code) {
      offerTrace();
      status.textContent = code === 0 ? 'ended' : 'ended: exit ' + code;
    },
    onAbort: function (what) {
      say(program + ': stopped: ' + what);
      status.textContent = 'ended: aborted';
    },
  };

  var script = document.createElement('script');
  script.src = program + '.js';
  script.onerror = function () {
    say('cannot load ' + script.src);
    status.textContent = 'ended: not loaded';
  };
  document.body.appendChild(script);
})();
