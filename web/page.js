// Runs one program, chosen by the URL (?program=fociplot&adapter=ega&trace=1), on the canvas.
// The program reads its settings from its environment, as it does on the desktop.
'use strict';

(function () {
  var programs = ['bandplot', 'scanplot', 'fociplot'];
  var adapters = ['vga', 'ega', 'ibm8514'];
  var tracePath = '/worldwin.trace';

  var query = new URLSearchParams(location.search);
  var program = query.get('program') || 'fociplot';
  var adapter = query.get('adapter') || 'vga';
  var trace = query.get('trace') === '1';

  var status = document.getElementById('status');
  var output = document.getElementById('console');

  function say(line) {
    output.textContent += line + '\n';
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

  if (programs.indexOf(program) < 0) {
    say("unknown program '" + program + "' (known: " + programs.join(', ') + ')');
    status.textContent = 'ended: unknown program';
    return;
  }
  document.title = program + ' (' + adapter + ')';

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
    preRun: [function () {
      Module.ENV.BGI_ADAPTER = adapter;
      if (trace) Module.ENV.WORLDWIN_TRACE = tracePath;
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

  // The program's code is fetched beside its script rather than after it.
  var preload = document.createElement('link');
  preload.rel = 'preload';
  preload.as = 'fetch';
  preload.crossOrigin = 'anonymous';
  preload.href = program + '.wasm';
  document.head.appendChild(preload);

  var script = document.createElement('script');
  script.src = program + '.js';
  script.onerror = function () {
    say('cannot load ' + script.src);
    status.textContent = 'ended: not loaded';
  };
  document.body.appendChild(script);
})();
