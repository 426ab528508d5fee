// The PC speaker in the page's audio thread: the hosts' synthesiser (carried
// below as a module of its own) fed the program's events, stamped with their
// emulated times, and read out against the audio device's own clock one
// fixed latency behind them.
'use strict';

const SYNTH_MODULE = '@SYNTH_MODULE@';

// How far behind the program the worklet renders: room for the page's
// messages on a busy machine and for emulated time running ahead during a
// busy-wait. The device's own buffers add their latency after it.
const LATENCY_MICROS = 80000;
// Further off than this (after a stall, say), the sound jumps back in step.
const RESYNC_MICROS = 40000;
const TAP_SECONDS = 20;

function decodeBase64(text) {
  const digits = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
  const value = new Uint8Array(128);
  for (let i = 0; i < digits.length; i++) value[digits.charCodeAt(i)] = i;
  const length = text.replace(/=+$/, '').length;
  const bytes = new Uint8Array(Math.floor((length * 3) / 4));
  let bits = 0, count = 0, o = 0;
  for (let i = 0; i < length; i++) {
    bits = (bits << 6) | value[text.charCodeAt(i)];
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes[o++] = (bits >> count) & 0xff;
    }
  }
  return bytes;
}

class Speaker extends AudioWorkletProcessor {
  constructor() {
    super();
    this.synth = null;
    this.waiting = [];  // events that came before the synthesiser was ready
    this.origin = 0;    // page time (ms) of emulated time zero
    this.offset = null; // page time (ms) at which context time 0 is rendered
    this.muted = false;
    this.started = false;
    this.tap = null;    // the output as heard, while the page asks for it
    this.port.onmessage = (e) => this.message(e.data);
    WebAssembly.compile(decodeBase64(SYNTH_MODULE)).then((module) => {
      // The module asks for nothing it uses; whatever it names is refused.
      const imports = {};
      for (const wanted of WebAssembly.Module.imports(module)) {
        (imports[wanted.module] = imports[wanted.module] || {})[wanted.name] = () => {
          throw new Error('speaker: ' + wanted.module + '.' + wanted.name + ' is not there');
        };
      }
      return WebAssembly.instantiate(module, imports);
    }).then((instance) => {
      const synth = instance.exports;
      if (synth._initialize) synth._initialize();
      this.synth = synth;
      for (const events of this.waiting) this.feed(events);
      this.waiting = [];
      this.port.postMessage({ ready: true });
    });
  }

  message(data) {
    if (data.origin !== undefined) this.origin = data.origin;
    if (data.offset !== undefined) this.offset = data.offset;
    if (data.mute !== undefined) this.muted = data.mute;
    if (data.events) {
      if (this.synth) this.feed(data.events);
      else this.waiting.push(data.events);
    }
    if (data.read) {
      const chunks = this.tap ? this.tap.chunks : [];
      const out = new Float32Array(chunks.reduce((n, c) => n + c.length, 0));
      let at = 0;
      for (const c of chunks) {
        out.set(c, at);
        at += c.length;
      }
      this.port.postMessage({ samples: out, sampleRate: sampleRate }, [out.buffer]);
    }
    if (data.tap === true) this.tap = { chunks: [], samples: 0 };
    if (data.tap === false) this.tap = null;
  }

  feed(events) {
    for (let i = 0; i + 2 < events.length; i += 3) this.synth.synth_event(events[i], events[i + 1], events[i + 2]);
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    if (this.synth && this.offset !== null) {
      // The emulated moment whose sound this block is.
      const target = (currentTime * 1000 + this.offset - this.origin) * 1000 - LATENCY_MICROS;
      if (!this.started || Math.abs(this.synth.synth_time() - target) > RESYNC_MICROS) {
        this.synth.synth_set_time(target);
        this.started = true;
      }
      const block = this.synth.synth_render(out.length);
      out.set(new Float32Array(this.synth.memory.buffer, block, out.length));
      if (this.muted) out.fill(0);
    } else {
      out.fill(0);
    }
    if (this.tap && this.tap.samples < TAP_SECONDS * sampleRate) {
      this.tap.chunks.push(out.slice());
      this.tap.samples += out.length;
    }
    return true;
  }
}

registerProcessor('ombrith-speaker', Speaker);
