// The playground page: an editor whose script runs through t2kdraw's runner (t2kweb.wasm) a
// moment after every edit, and the screen, trace and state it leaves. The same file runs in a
// worker, where the WebAssembly runs, so that the page answers keys whatever a script costs.
'use strict';

// --- The worker: one run at a time, the results sent back ----------------------------------------

function workerMain() {
  importScripts('t2kweb.js');
  const ready = T2kWeb();
  const FRAME_BYTES = 32000;

  function runOnce(wasm, text, limitMs) {
    const started = performance.now();
    const size = wasm.lengthBytesUTF8(text);
    const pointer = wasm._malloc(size + 1);
    wasm.stringToUTF8(text, pointer, size + 1);
    const name = wasm._malloc(8);
    wasm.stringToUTF8('script', name, 8);
    const ok = wasm._t2kweb_run(pointer, size, name, limitMs | 0) === 1;
    wasm._free(name);
    wasm._free(pointer);
    const out = {type: 'result', ok};
    if (ok) {
      const at = wasm._t2kweb_frame();
      out.frame = wasm.HEAPU8.slice(at, at + FRAME_BYTES);
      out.trace = wasm.UTF8ToString(wasm._t2kweb_trace());
      out.state = wasm.UTF8ToString(wasm._t2kweb_state());
      out.printed = wasm.UTF8ToString(wasm._t2kweb_console());
      out.notes = wasm.UTF8ToString(wasm._t2kweb_notes());
    } else {
      out.line = wasm._t2kweb_error_line();
      out.column = wasm._t2kweb_error_column();
      out.message = wasm.UTF8ToString(wasm._t2kweb_error());
    }
    out.ms = performance.now() - started;
    return out;
  }

  ready.then((wasm) => {
    postMessage({type: 'ready', slots: wasm.UTF8ToString(wasm._t2kweb_slots())});
  }, (e) => postMessage({type: 'failed', message: String(e)}));
  self.onmessage = (event) => {
    ready.then((wasm) => {
      let out;
      try {
        out = runOnce(wasm, event.data.text, event.data.limitMs);
      } catch (e) {
        // The module is not to be trusted after a trap: the page starts a fresh worker.
        postMessage({type: 'crashed', message: String(e)});
        return;
      }
      out.id = event.data.id;
      postMessage(out, out.frame ? [out.frame.buffer] : []);
    });
  };
}

if (typeof document === 'undefined') {
  workerMain();
} else (() => {
  const WIDTH = 640, HEIGHT = 400, ROW_BYTES = 80, FRAME_BYTES = ROW_BYTES * HEIGHT;
  const DEBOUNCE_MS = 120;
  // The runner's limits (TextLimits in text_run.hpp), checked here too, before any work on the
  // page's own thread: a script past them is never numbered, drawn or sent.
  const MAX_BYTES = 1024 * 1024, MAX_LINES = 10000;
  const LINK_CHUNK = 256;
  const STARTING = 'Starting the driver: loading the WebAssembly module\u2026';  // compressed bytes inflated at a time: at most ~260 KB come of them
  const LOOKS = {dark: {lit: [255, 255, 255], dark: [0, 0, 0]}, paper: {lit: [0, 0, 0], dark: [255, 255, 255]}};

  const $ = (id) => document.getElementById(id);
  const editor = $('script'), gutter = $('gutter'), status = $('status'), canvas = $('screen');
  const examplePicker = $('example'), scalePicker = $('scale'), lookPicker = $('look');
  const tracePane = $('trace'), statePane = $('state'), help = $('help');
  const examples = JSON.parse($('examples').textContent);
  const context = canvas.getContext('2d');
  const image = context.createImageData(WIDTH, HEIGHT);
  const workerUrl = document.currentScript.src;
  let worker = null;

  let ready = false;      // the worker can take a run
  let started = false;    // a worker has been ready once
  let frame = new Uint8Array(FRAME_BYTES);  // the last good picture
  let error = null;                          // {line, column, text} of the last run, or null
  let timer = 0;
  let lineCount = 0;
  let sent = null;        // the run the worker is busy with: {id, text, at}
  let again = false;      // the script changed while the worker was busy
  let nextId = 0;
  let waiting = [];       // runNow() promises, answered by the next result
  let note = '';          // what t2kdraw notes on standard error about the last good run
  let notice = '';        // what the page says of the address it opened, until the next edit

  // What the tests and the curious can look at.
  const info = window.t2kPlayground = {
    ready: false, runs: 0, lastRunMs: 0, lastRoundTripMs: 0, ok: false, error: '',
    // A run's time limit in ms when shorter than the runner's own; 0 keeps that (for the tests).
    runLimitMs: 0,
    settled: () => ready && !timer && !sent && !again,
    busy: () => sent !== null,
    runNow: () => new Promise((resolve) => { waiting.push(resolve); run(); }),
  };

  // --- Running ---------------------------------------------------------------------------------

  // The lines of `text` as t2kdraw counts them (a last newline ends a line, it starts none), but
  // no more than `most` + 1: the count stops as soon as the text is known to be too long.
  function countLines(text, most) {
    let lines = 1;
    for (let at = text.indexOf('\n'); at !== -1 && at + 1 < text.length && lines <= most;
         at = text.indexOf('\n', at + 1)) {
      ++lines;
    }
    return lines;
  }

  // The UTF-8 bytes of `text`, exactly up to `most` and at least `most` + 1 beyond it.
  function utf8Bytes(text, most) {
    if (text.length > most) return text.length + 1;  // a UTF-16 unit is at least one byte
    if (text.length * 3 <= most) return most;        // and at most three
    return new TextEncoder().encode(text).length;
  }

  // Why `text` is past the limits, in the runner's own words, or null.
  function overLimits(text) {
    const bytes = utf8Bytes(text, MAX_BYTES);
    if (bytes > MAX_BYTES) {
      return {line: 0, column: 0, message: text.length > MAX_BYTES
        ? `the script has more than ${MAX_BYTES} bytes; the playground runs up to ${MAX_BYTES}`
        : `the script has ${bytes} bytes; the playground runs up to ${MAX_BYTES}`};
    }
    if (countLines(text, MAX_LINES) > MAX_LINES) {
      return {line: MAX_LINES + 1, column: 1,
              message: `the playground runs scripts of up to ${MAX_LINES} lines`};
    }
    return null;
  }

  // Hands the script to the worker, or, while it is busy, asks for one more run after this one.
  // A script past the limits is answered here at once, as the worker would answer it.
  function run() {
    clearTimeout(timer);
    timer = 0;
    if (!ready || sent) { again = sent !== null || info.ready; return; }  // busy, or restarting
    sent = {id: ++nextId, text: editor.value, at: performance.now()};
    const over = overLimits(sent.text);
    if (over) {
      finished(Object.assign({type: 'result', ok: false, ms: 0, overLimits: true}, over));
      return;
    }
    worker.postMessage({id: sent.id, text: sent.text, limitMs: info.runLimitMs});
  }

  function finished(out) {
    if (out.ok) {
      frame = out.frame;
      error = null;
      tracePane.textContent = (out.printed ? out.printed + '\n' : '') + out.trace;
      statePane.textContent = prettyJson(out.state);
      // The runner's notes, in the words t2kdraw writes after "t2kdraw: NAME: ".
      note = out.notes.split('\n').filter((n) => n).map((n) => 'note: ' + n).join('\n');
      draw();
    } else {
      // t2kdraw's own words, at the place t2kdraw puts them: "line:column: error: message".
      error = {line: out.line, column: out.column,
               text: (out.line > 0 ? `${out.line}:${out.column}: ` : '') + 'error: ' + out.message};
    }
    tracePane.classList.toggle('stale', !out.ok);
    statePane.classList.toggle('stale', !out.ok);
    info.runs += 1;
    info.lastRunMs = out.ms;
    info.lastRoundTripMs = performance.now() - sent.at;
    info.ok = out.ok;
    info.error = error ? error.text : '';
    showStatus(out.ms);
    renumber();
    sent = null;
    if (again) { again = false; run(); return; }
    if (!out.overLimits) keepInAddress();  // a script past the limits makes no link
    const answered = waiting;
    waiting = [];
    for (const resolve of answered) resolve(out.ms);
  }

  function startWorker() {
    worker = new Worker(workerUrl);
    worker.onmessage = fromWorker;
    worker.onerror = (event) => { event.preventDefault(); crashed(event.message); };
  }

  // A run that traps leaves no result: the error says so, the last good picture stays, and a
  // fresh worker takes the next run.
  function crashed(message) {
    worker.terminate();
    ready = false;
    if (!started) {  // it never started: nothing to come back to
      status.textContent = 'The WebAssembly module did not load: ' + message;
      status.classList.add('bad');
      return;
    }
    startWorker();
    if (!sent) return;
    finished({type: 'result', ok: false, line: 0, column: 0, ms: performance.now() - sent.at,
              message: 'internal error: the run broke off (' + message + ')'});
  }

  function fromWorker(event) {
    const out = event.data;
    if (out.type === 'result') {
      finished(out);
    } else if (out.type === 'crashed') {
      crashed(out.message);
    } else if (out.type === 'ready' && started) {
      ready = true;  // a fresh worker after a crash
      if (again) { again = false; run(); }
    } else if (out.type === 'ready') {
      fillHelp(out.slots);
      ready = started = true;
      opened.then(() => { run(); info.ready = true; });
    } else {
      status.textContent = 'The WebAssembly module did not load: ' + out.message;
      status.classList.add('bad');
    }
  }

  function prettyJson(text) {
    try { return JSON.stringify(JSON.parse(text), null, 2); } catch (e) { return text; }
  }

  function schedule() {
    clearTimeout(timer);
    timer = setTimeout(run, DEBOUNCE_MS);
  }

  function showStatus(ms) {
    status.replaceChildren();
    if (!started) {  // the script is shown at once; its picture comes when the worker is ready
      status.classList.remove('bad');
      status.append(STARTING + (notice ? '\n' + notice : ''));
      return;
    }
    status.classList.toggle('bad', error !== null);
    status.setAttribute('aria-live', error ? 'polite' : 'off');  // a mistake is read out, a timing not
    if (error) {
      status.append(error.text + '  (the screen shows the last good picture)');
      if (error.line > 0) {
        const go = document.createElement('button');
        go.type = 'button';
        go.textContent = 'Go to line ' + error.line;
        go.title = 'Alt+G';
        go.addEventListener('click', goToError);
        status.append(go);
      }
    } else {
      status.append(`ran in ${ms.toFixed(1)} ms` + (note ? '\n' + note : ''));
    }
    if (notice) status.append('\n' + notice);
  }

  // --- The screen ------------------------------------------------------------------------------

  function draw() {
    const look = LOOKS[lookPicker.value] || LOOKS.dark;
    const px = image.data;
    for (let i = 0, o = 0; i < FRAME_BYTES; ++i) {
      const byte = frame[i];
      for (let bit = 7; bit >= 0; --bit, o += 4) {
        const c = (byte >> bit) & 1 ? look.lit : look.dark;
        px[o] = c[0]; px[o + 1] = c[1]; px[o + 2] = c[2]; px[o + 3] = 255;
      }
    }
    context.putImageData(image, 0, 0);
    canvas.classList.toggle('x2', scalePicker.value === '2');
    document.querySelector('main').classList.toggle('x2', scalePicker.value === '2');
  }

  function download(name, blob) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  function baseName() { return examplePicker.value || 'screen'; }

  // The bytes t2kdraw -o writes for a .pbm: P4, the rows as they are, a set bit being black.
  function downloadPbm() {
    const header = new TextEncoder().encode(`P4\n${WIDTH} ${HEIGHT}\n`);
    download(baseName() + '.pbm', new Blob([header, frame], {type: 'image/x-portable-bitmap'}));
  }

  // The screen in the chosen look and scale, as t2kdraw --scale N [--paper] draws it.
  function downloadPng() {
    const scale = Number(scalePicker.value) || 1;
    const out = document.createElement('canvas');
    out.width = WIDTH * scale;
    out.height = HEIGHT * scale;
    const c = out.getContext('2d');
    c.imageSmoothingEnabled = false;
    c.drawImage(canvas, 0, 0, out.width, out.height);
    out.toBlob((blob) => download(baseName() + '.png', blob), 'image/png');
  }

  // --- The editor ------------------------------------------------------------------------------

  // The line numbers, up to one past the most lines the playground runs (where the limit's error
  // points) and then an ellipsis: numbering a longer script would only cost time.
  function renumber() {
    const cap = MAX_LINES + 1;
    const lines = Math.min(editor.value.split('\n', cap + 1).length, cap + 1);
    const shown = Math.min(lines, cap);
    const bad = error && error.line > 0 && error.line <= shown ? error.line : 0;
    if (lines === lineCount && gutter.dataset.bad === String(bad)) return;
    lineCount = lines;
    gutter.dataset.bad = String(bad);
    const numbers = (from, to) => {
      const out = [];
      for (let i = from; i <= to; ++i) out.push(i);
      return out.join('\n');
    };
    gutter.replaceChildren();
    if (bad > 0) {
      const mark = document.createElement('span');
      mark.className = 'bad';
      mark.textContent = String(bad);
      gutter.append(bad > 1 ? numbers(1, bad - 1) + '\n' : '', mark,
                    bad < shown ? '\n' + numbers(bad + 1, shown) : '');
    } else {
      gutter.append(numbers(1, shown));
    }
    gutter.append((lines > cap ? '\n\u2026' : '') + '\n ');
    gutter.scrollTop = editor.scrollTop;
  }

  function goToError() {
    if (!error || error.line < 1) return;
    const lines = editor.value.split('\n');
    let at = 0;
    for (let i = 0; i < error.line - 1 && i < lines.length; ++i) at += lines[i].length + 1;
    // t2kdraw counts columns in bytes of UTF-8; the editor counts UTF-16 units.
    const line = lines[error.line - 1] || '';
    let bytes = 0, units = 0;
    for (const ch of line) {
      if (bytes >= error.column - 1) break;
      bytes += new TextEncoder().encode(ch).length;
      units += ch.length;
    }
    at += units;
    editor.focus();
    editor.setSelectionRange(at, at);
    const lineHeight = parseFloat(getComputedStyle(editor).lineHeight) || 19;
    editor.scrollTop = Math.max(0, (error.line - 5) * lineHeight);
  }

  function setScript(text, exampleName) {
    editor.value = text;
    examplePicker.value = exampleName || '';
    renumber();
    run();
  }

  // A paste or drop that would take the script past the limits is not made: the text stays as it
  // was, and the page says why.
  function refuseHugeInsert(event) {
    const added = event.data ?? (event.dataTransfer ? event.dataTransfer.getData('text/plain') : '');
    if (!added || added.length < 256) return;  // typing: the input handler checks the whole text
    const text = editor.value.slice(0, editor.selectionStart) + added +
                 editor.value.slice(editor.selectionEnd);
    const over = overLimits(text);
    if (!over) return;
    event.preventDefault();
    notice = `The text was not inserted: the script would be past the limits (${over.message}).`;
    showStatus(info.lastRunMs);
  }

  // --- The address: #ex=NAME for an unchanged example, otherwise the script itself ----------------

  function toBase64Url(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64Url(text) {
    const s = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    return Uint8Array.from(s, (c) => c.charCodeAt(0));
  }

  async function squeeze(bytes, stream) {
    const out = new Blob([bytes]).stream().pipeThrough(stream);
    return new Uint8Array(await new Response(out).arrayBuffer());
  }

  class TooLarge extends Error {}

  // Inflates a link's script a little at a time and gives up as soon as it passes `most` bytes,
  // so that a small link that would inflate to megabytes costs no more than the limit.
  async function inflateAtMost(bytes, most) {
    const stream = new DecompressionStream('deflate-raw');
    const writer = stream.writable.getWriter(), reader = stream.readable.getReader();
    const parts = [];
    let total = 0, over = false;
    const reading = (async () => {
      for (;;) {
        const {done, value} = await reader.read();
        if (done) return;
        total += value.length;
        if (total > most) { over = true; await reader.cancel(); return; }
        parts.push(value);
      }
    })();
    try {
      for (let at = 0; at < bytes.length && !over; at += LINK_CHUNK) {
        await writer.write(bytes.subarray(at, at + LINK_CHUNK));
      }
      if (!over) await writer.close();
    } catch (e) {
      if (!over) throw e;
    }
    await reading;
    if (over) throw new TooLarge();
    const out = new Uint8Array(total);
    let at = 0;
    for (const part of parts) { out.set(part, at); at += part.length; }
    return out;
  }

  let lastHash = '';
  async function keepInAddress() {
    const text = editor.value;
    const name = examplePicker.value;
    let hash;
    if (name && examples[name] === text) {
      hash = '#ex=' + encodeURIComponent(name);
    } else if (typeof CompressionStream === 'function') {
      hash = '#z=' + toBase64Url(await squeeze(new TextEncoder().encode(text), new CompressionStream('deflate-raw')));
    } else {
      hash = '#s=' + encodeURIComponent(text);
    }
    if (editor.value !== text) return;  // edited meanwhile: the next call writes it
    lastHash = hash;
    if (location.hash !== hash) history.replaceState(null, '', hash);
  }

  // The script the address names: #ex=NAME, #z= (deflated) or #s= (plain), else the showcase.
  async function openAddress() {
    const hash = location.hash;
    if (hash === lastHash && hash !== '') return;
    lastHash = hash;
    notice = '';
    const params = new URLSearchParams(hash.slice(1));
    try {
      if (params.has('ex') && Object.hasOwn(examples, params.get('ex'))) {
        setScript(examples[params.get('ex')], params.get('ex'));
        return;
      }
      let text = null;
      if (params.has('z')) {
        const bytes = await inflateAtMost(fromBase64Url(params.get('z')), MAX_BYTES);
        text = new TextDecoder('utf-8', {fatal: true}).decode(bytes);
      } else if (params.has('s')) {
        text = params.get('s');
      }
      if (text !== null) {
        const over = overLimits(text);
        if (!over) {
          setScript(text, '');
          return;
        }
        notice = `The link's script is too large (${over.message}); showing the showcase.`;
      } else if (hash.length > 1) {
        notice = 'The link names no script this page knows; showing the showcase.';
      }
    } catch (e) {
      notice = e instanceof TooLarge
        ? `The link's script is too large (it has more than ${MAX_BYTES} bytes; the playground runs up to ${MAX_BYTES}); showing the showcase.`
        : 'The link could not be read (it is cut short or damaged); showing the showcase.';
    }
    const first = Object.hasOwn(examples, 'showcase') ? 'showcase' : Object.keys(examples)[0];
    setScript(first ? examples[first] : '', first);
    keepInAddress();
    showStatus(info.lastRunMs);
  }

  async function copyLink() {
    await info.runNow();
    await keepInAddress();
    try {
      await navigator.clipboard.writeText(location.href);
      status.append('  (link copied)');
    } catch (e) {
      status.append('  (the address bar holds the link)');
    }
  }

  // --- Help ------------------------------------------------------------------------------------

  function fillHelp(json) {
    const table = $('slots');
    let slots = [];
    try { slots = JSON.parse(json); } catch (e) { /* left empty */ }
    for (const s of slots) {
      const row = table.insertRow();
      for (const v of [s.slot, s.name, s.args, s.result, s.purpose]) row.insertCell().textContent = String(v);
    }
    if ($('slotsDoc').textContent.trim() === '') $('slotsDocBox').hidden = true;
  }

  function openHelp() { if (!help.open) help.showModal(); }

  // --- Wiring ----------------------------------------------------------------------------------

  for (const name of Object.keys(examples)) examplePicker.add(new Option(name, name));
  examplePicker.addEventListener('change', () => {
    const name = examplePicker.value;
    if (name && Object.hasOwn(examples, name)) setScript(examples[name], name);
  });
  editor.addEventListener('beforeinput', refuseHugeInsert);
  editor.addEventListener('input', () => {
    notice = '';
    // Edited, the script is no longer the example the picker named.
    if (examplePicker.value && editor.value !== examples[examplePicker.value]) examplePicker.value = '';
    renumber();
    schedule();
  });
  editor.addEventListener('scroll', () => { gutter.scrollTop = editor.scrollTop; });
  scalePicker.addEventListener('change', draw);
  lookPicker.addEventListener('change', draw);
  $('png').addEventListener('click', downloadPng);
  $('pbm').addEventListener('click', downloadPbm);
  $('link').addEventListener('click', copyLink);
  $('helpButton').addEventListener('click', openHelp);
  $('closeHelp').addEventListener('click', () => help.close());
  window.addEventListener('hashchange', openAddress);

  const focusAndSelect = (picker) => () => picker.focus();
  const cycle = (picker) => () => { picker.selectedIndex = (picker.selectedIndex + 1) % picker.options.length; draw(); };
  const altKeys = {
    e: () => editor.focus(), g: goToError, x: focusAndSelect(examplePicker),
    t: () => tracePane.focus(), s: () => statePane.focus(),
    1: () => { scalePicker.value = '1'; draw(); }, 2: () => { scalePicker.value = '2'; draw(); },
    k: cycle(lookPicker), p: downloadPng, b: downloadPbm, l: copyLink,
  };
  document.addEventListener('keydown', (event) => {
    if (event.key === 'F1') { event.preventDefault(); openHelp(); return; }
    if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) { event.preventDefault(); run(); return; }
    if (event.altKey && !event.ctrlKey && !event.metaKey) {
      const action = altKeys[event.key.toLowerCase()] || altKeys[event.code.replace(/^(Key|Digit)/, '').toLowerCase()];
      if (action) { event.preventDefault(); action(); }
    }
  });

  draw();
  const opened = openAddress();  // the script shows at once, before the worker is ready
  showStatus(0);
  startWorker();
})();
