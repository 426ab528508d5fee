// The page around the program: the canvas, the keyboard, the mouse and touch,
// the speaker's audio worklet, the buttons and the end. Runs before the
// program's module starts; the host calls the Module.ombrith* functions.
(function () {
  'use strict';
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const stage = document.getElementById('stage');
  const address = document.getElementById('address');  // the Link's, typed in by the user alone
  // What the page has done, for the curious and for its tests.
  const page = (window.ombrith = { frames: 0, firstFrame: 0, lastFrame: 0, ended: null });
  page.picture = function () { return picture; };
  // The text screen as last presented: character and attribute of each cell.
  page.cells = function () {
    if (!Module.calledRun) return null;
    const cells = Module._ombrith_shown_cells();
    return Array.from(HEAPU8.subarray(cells, cells + 4000));
  };

  // ?seed=: decimal or 0x-hex, 32 bits, as render --seed takes it.
  const params = new URLSearchParams(location.search);
  if (params.has('seed')) {
    const text = params.get('seed');
    const hex = /^0[xX][0-9a-fA-F]+$/.test(text);
    const value = hex ? parseInt(text.slice(2), 16) : /^[0-9]+$/.test(text) ? parseInt(text, 10) : NaN;
    if (Number.isSafeInteger(value) && value <= 0xffffffff) Module.ombrithSeed = value;
    else console.warn('ombrith: ?seed=' + text + ' ignored: not a 32-bit seed (decimal or 0x-hex)');
  }

  // The picture, sharply scaled as the window scales it: the VGA picture
  // (kept at its own size, off the page) enlarged on the canvas by whole
  // pixels, nearest neighbour, to the fewest multiples that reach the 4:3
  // area on the screen; the page then fits the canvas to the area smoothly,
  // so no pixel's edge blurs over more than one pixel of the screen.
  const picture = document.createElement('canvas');
  const pictureContext = picture.getContext('2d', { alpha: false });
  picture.width = canvas.width;
  picture.height = canvas.height;
  let areaWidth = 0, areaHeight = 0;  // in the screen's pixels
  function compose() {
    const kx = Math.max(1, Math.ceil(areaWidth / picture.width));
    const ky = Math.max(1, Math.ceil(areaHeight / picture.height));
    if (canvas.width !== picture.width * kx || canvas.height !== picture.height * ky) {
      canvas.width = picture.width * kx;
      canvas.height = picture.height * ky;
    }
    context.imageSmoothingEnabled = false;
    context.drawImage(picture, 0, 0, canvas.width, canvas.height);
  }
  function fit() {
    const width = stage.clientWidth, height = stage.clientHeight;
    const w = Math.min(width, Math.floor((height * 4) / 3));
    const h = Math.floor((w * 3) / 4);
    Object.assign(canvas.style, {
      width: w + 'px', height: h + 'px',
      left: Math.floor((width - w) / 2) + 'px', top: Math.floor((height - h) / 2) + 'px',
    });
    const ratio = window.devicePixelRatio || 1;
    if (Math.round(w * ratio) !== areaWidth || Math.round(h * ratio) !== areaHeight) {
      areaWidth = Math.round(w * ratio);
      areaHeight = Math.round(h * ratio);
      compose();
    }
  }
  new ResizeObserver(fit).observe(stage);
  fit();

  Module.ombrithPresent = function (rgba, width, height) {
    if (picture.width !== width || picture.height !== height) {
      picture.width = width;
      picture.height = height;
    }
    pictureContext.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height), 0, 0);
    compose();
    const now = performance.now();
    if (page.frames === 0) {
      // The moment the browser draws the first frame; the buttons' text is
      // laid out only after it, so that the splash is on the screen first.
      requestAnimationFrame(function (drawn) {
        page.firstFrame = drawn;
        setTimeout(function () {
          document.body.classList.remove('starting');
          keepOffline();
        }, 0);
      });
    }
    page.lastFrame = now;
    page.frames++;
    requestAnimationFrame(function () { page.lastDrawn = performance.now(); });
  };

  // The program's waits: a timer, or any input, whichever comes first.
  let wake = null;
  // page.idleSince: since when the program has been waiting for input (0
  // while it runs or lets time pass).
  page.idleSince = 0;
  Module.ombrithWait = function (milliseconds, idle) {
    if (idle && !page.idleSince) page.idleSince = performance.now();
    return new Promise(function (resolve) {
      const timer = setTimeout(done, milliseconds);
      function done() {
        clearTimeout(timer);
        wake = null;
        resolve();
      }
      wake = function () {
        page.idleSince = 0;
        done();
      };
    });
  };
  function inputArrived() {
    if (wake) wake();
  }

  // Until the first key, tap or click, a line under the picture says how to
  // begin.
  const hint = document.getElementById('hint');
  function begun() { hint.hidden = true; }

  let keyText = 0;  // room in the module's memory for a key's name
  let ended = false;
  function sendKey(key, modifiers) {
    if (ended || !Module.calledRun) return false;
    if (!keyText) keyText = Module._malloc(64);
    Module.stringToUTF8(key, keyText, 64);
    const taken = Module._ombrith_key(keyText, modifiers) !== 0;
    if (taken) {
      begun();
      inputArrived();
    }
    return taken;
  }

  document.addEventListener('keydown', function (e) {
    if (e.isComposing || e.target === address) return;
    startSound();
    const modifiers = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
    if (sendKey(e.key, modifiers)) e.preventDefault();
  });

  // The mouse moves the driver by relative motion, as in the window; a tap or
  // a click is a button press.
  // Motion is the pointer's way from where it was last seen over the
  // picture (moves the browser gathers into one event add up so); the move
  // that brings it onto the picture was made beside it and counts for
  // nothing. Under pointer lock the pointer stays put: its movement counts.
  let lastX = null, lastY = null;
  canvas.addEventListener('pointerleave', function () { lastX = lastY = null; });
  canvas.addEventListener('pointermove', function (e) {
    if (ended || e.pointerType !== 'mouse' || !Module.calledRun) return;
    let dx = e.movementX, dy = e.movementY;
    if (!document.pointerLockElement) {
      if (lastX === null) {
        lastX = e.clientX;
        lastY = e.clientY;
        return;
      }
      dx = e.clientX - lastX;
      dy = e.clientY - lastY;
      lastX = e.clientX;
      lastY = e.clientY;
    }
    const r = canvas.getBoundingClientRect();
    Module._ombrith_motion(dx, dy, r.width, r.height);
    inputArrived();
  });
  function button(e, down) {
    if (ended || !Module.calledRun || (e.button !== 0 && e.button !== 2)) return;
    e.preventDefault();
    Module._ombrith_button(e.button, down ? 1 : 0);
    begun();
    inputArrived();
  }
  canvas.addEventListener('pointerdown', function (e) {
    startSound();
    canvas.setPointerCapture(e.pointerId);
    button(e, true);
  });
  canvas.addEventListener('pointerup', function (e) { button(e, false); });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // The on-screen keys, on touch screens.
  const touch = document.getElementById('touch');
  if (navigator.maxTouchPoints > 0 || 'ontouchstart' in window) touch.classList.add('shown');
  touch.addEventListener('pointerdown', function (e) {
    const key = e.target.dataset && e.target.dataset.key;
    if (!key) return;
    e.preventDefault();
    startSound();
    sendKey(key, 0);
  });
  new ResizeObserver(fit).observe(touch);

  // The speaker: the shared synthesiser in an audio worklet, fed the
  // program's events at their emulated times.
  const muteButton = document.getElementById('mute');
  let muted = false;
  try { muted = localStorage.getItem('ombrith-muted') === '1'; } catch (e) { /* storage unavailable */ }
  muteButton.setAttribute('aria-pressed', String(muted));
  muteButton.addEventListener('click', function () {
    muted = !muted;
    muteButton.setAttribute('aria-pressed', String(muted));
    try { localStorage.setItem('ombrith-muted', muted ? '1' : '0'); } catch (e) { /* storage unavailable */ }
    if (speaker) speaker.port.postMessage({ mute: muted });
  });

  let audio = null, speaker = null, origin = 0;
  let soundEvents = [], flushing = false;
  Module.ombrithStarted = function (originMilliseconds) { origin = originMilliseconds; };
  // The audio clock against the page's: the page time at which the worklet
  // renders the sample of context time 0. The worklet plays each event one
  // fixed latency after it happened, counted from when it renders it, so the
  // margin an event has to reach it is that latency whatever the device
  // buffers after the worklet.
  function clockOffset() {
    return performance.now() - audio.currentTime * 1000;
  }
  function startSound() {
    if (audio) {
      if (audio.state === 'suspended') audio.resume();
      return;
    }
    if (!window.AudioContext || !window.AudioWorkletNode) return;
    audio = new AudioContext({ sampleRate: 48000, latencyHint: 'interactive' });
    page.audio = audio;
    audio.audioWorklet.addModule('speaker-worklet.js').then(function () {
      speaker = new AudioWorkletNode(audio, 'ombrith-speaker', { numberOfInputs: 0, outputChannelCount: [1] });
      speaker.connect(audio.destination);
      speaker.port.postMessage({ mute: muted, origin: origin, offset: clockOffset() });
      speaker.port.onmessage = function (e) { if (e.data.ready) page.soundReady = true; };
      page.speaker = speaker;
    }, function (error) {
      console.warn('ombrith: no sound: ' + error);
    });
  }
  function flushSound() {
    flushing = false;
    if (!speaker) { soundEvents = []; return; }
    const events = Float64Array.from(soundEvents);
    soundEvents = [];
    speaker.port.postMessage({ events: events, offset: clockOffset() }, [events.buffer]);
  }
  Module.ombrithSound = function (tone, at, value) {
    if (!speaker) return;
    soundEvents.push(tone, at, value);
    if (!flushing) {
      flushing = true;
      queueMicrotask(flushSound);
    }
  };

  document.getElementById('fullscreen').addEventListener('click', function () {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(function (e) { console.warn('ombrith: no full screen: ' + e); });
  });
  document.getElementById('lock').addEventListener('click', function () {
    const locked = canvas.requestPointerLock();
    if (locked && locked.catch) locked.catch(function (e) { console.warn('ombrith: no pointer lock: ' + e); });
  });

  // "Save picture": the screen at 1600 x 1200, as the window's PrtSc saves it,
  // with the text chunks of every picture: Software, and the settings that
  // make the landscape again with render --from.
  function two(n) { return String(n).padStart(2, '0'); }
  // The browser's PNG with the text put in after its header, by the program.
  function withText(png, settings) {
    const textSize = Module.lengthBytesUTF8(settings) + 1;
    const pngAt = Module._malloc(png.length), textAt = Module._malloc(textSize), sizeAt = Module._malloc(4);
    HEAPU8.set(png, pngAt);
    Module.stringToUTF8(settings, textAt, textSize);
    HEAP32[sizeAt >> 2] = png.length;
    const fileAt = Module._ombrith_with_text(pngAt, sizeAt, textAt);
    const file = fileAt ? HEAPU8.slice(fileAt, fileAt + HEAP32[sizeAt >> 2]) : null;
    Module._free(pngAt);
    Module._free(textAt);
    Module._free(sizeAt);
    return file;
  }
  document.getElementById('save').addEventListener('click', function () {
    if (!Module.calledRun) return;
    const width = 1600, height = 1200;
    const rgba = Module._ombrith_saved_picture();
    if (!rgba) return;
    const settings = Module.UTF8ToString(Module._ombrith_shown_settings());
    const big = document.createElement('canvas');
    big.width = width;
    big.height = height;
    big.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer.slice(rgba, rgba + width * height * 4)), width, height), 0, 0);
    const t = new Date();
    const name = 'ombrith-' + t.getFullYear() + two(t.getMonth() + 1) + two(t.getDate()) + '-' +
                 two(t.getHours()) + two(t.getMinutes()) + two(t.getSeconds()) + '.png';
    big.toBlob(function (blob) {
      blob.arrayBuffer().then(function (bytes) {
        const file = withText(new Uint8Array(bytes), settings);
        if (!file) {
          console.warn('ombrith: the picture was not saved: the browser made no PNG of it');
          return;
        }
        const link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([file], { type: 'image/png' }));
        link.download = name;
        link.click();
        setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
      });
    }, 'image/png');
  });

  // "Link": the address of the landscape on the screen (or of the one the
  // next Generate makes), shown to be copied, and copied where the page may.
  document.getElementById('link').addEventListener('click', function () {
    if (!Module.calledRun) return;
    address.value = location.origin + location.pathname + '?' + Module.UTF8ToString(Module._ombrith_link());
    address.hidden = false;
    address.focus();
    address.select();
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(address.value).catch(function () { /* shown all the same */ });
  });

  // Offline: the service worker keeps the site, registered once the first
  // frame is on the screen so that it takes nothing from it. A new version
  // of the site takes over as soon as the browser has it; a page the user
  // has not begun with yet starts again on it at once, one already in use
  // goes on with what it has loaded (its sound with the first input).
  const hadWorker = 'serviceWorker' in navigator && navigator.serviceWorker.controller !== null;
  function keepOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.addEventListener('controllerchange', function () {
      if (hadWorker && !hint.hidden && !ended) location.reload();
    });
    navigator.serviceWorker.register('service-worker.js').catch(function (e) { console.warn('ombrith: not kept for offline use: ' + e); });
  }

  // The end: the last screen stays; starting again is the user's choice.
  Module.ombrithEnded = function (status) {
    ended = true;
    page.ended = status;
    document.getElementById('ended').classList.add('shown');
  };
  document.getElementById('again').addEventListener('click', function () { location.reload(); });
})();
