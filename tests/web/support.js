// What the page's tests share: the site served on 127.0.0.1, the system's
// Chromium started headless, the page opened with its console watched, and
// the native pictures to hold the canvas against.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');
const { serve } = require('../../scripts/serve-site.js');

const root = path.resolve(__dirname, '../..');
const site = process.env.OMBRITH_SITE || path.join(root, 'build-web/site');
const build = process.env.OMBRITH_BUILD || path.join(root, 'build');

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH (scripts/install-deps web installs it; CHROMIUM may name another)');
}

async function startServer() {
  return new Promise((resolve) => serve(site, 0, resolve));
}

async function launch(extraArgs = []) {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'ombrith-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--user-data-dir=' + userDataDir,
    // The sound starts on the first key, as a user's would; the tests' keys
    // come through the DevTools protocol, which counts as such a gesture.
    ...extraArgs,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args, userDataDir });
  browser.ombrithUserDataDir = userDataDir;
  return browser;
}

async function close(browser) {
  const process = browser.process();
  await browser.close();
  if (process && process.exitCode === null) await new Promise((r) => process.once('exit', r));
  fs.rmSync(browser.ombrithUserDataDir, { recursive: true, force: true, maxRetries: 5 });
}

// Opens the page and records what its console and the page itself report
// as errors.
async function open(browser, url, options = {}) {
  const page = await browser.newPage();
  if (options.touch) await page.emulate({ viewport: { width: 800, height: 700, hasTouch: true, isMobile: true }, userAgent: await browser.userAgent() });
  else await page.setViewport({ width: options.width || 1024, height: options.height || 800 });
  const problems = [];
  const messages = [];
  page.on('console', (m) => {
    messages.push(m.type() + ': ' + m.text());
    if (m.type() === 'error') problems.push(m.text());
  });
  page.on('pageerror', (e) => problems.push(String(e)));
  page.on('requestfailed', (r) => problems.push('request failed: ' + r.url()));
  const requests = [];
  page.on('request', (r) => requests.push(r.url()));
  await page.goto(url, { waitUntil: 'load' });
  return { page, problems, messages, requests };
}

// Waits until the page has presented a frame after the given count.
async function nextFrame(page, after, timeout = 10000) {
  await page.waitForFunction((n) => window.ombrith.frames > n, { timeout, polling: 5 }, after);
}

// Waits until the program has been waiting for input, with nothing new on
// the screen, for a while: it has done what the last input asked.
async function settle(page, quietMs = 200, timeout = 30000) {
  await page.waitForFunction((quiet) => {
    const o = window.ombrith;
    if (o.ended !== null) return true;
    if (!o.idleSince || performance.now() - o.idleSince < quiet) return false;
    return o.lastFrame < o.idleSince || performance.now() - o.lastFrame >= quiet;
  }, { timeout, polling: 20 }, quietMs);
}

// The picture on the page: the canvas is the VGA picture enlarged by whole
// pixels; every block of it must be one colour, which is the picture's pixel.
async function canvasPixels(page) {
  const shown = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const source = window.ombrith.picture();
    const d = c.getContext('2d', { alpha: false }).getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return { width: source.width, height: source.height, canvasWidth: c.width, canvasHeight: c.height, data: btoa(s) };
  });
  const { width, height, canvasWidth, canvasHeight } = shown;
  const kx = canvasWidth / width, ky = canvasHeight / height;
  if (!Number.isInteger(kx) || !Number.isInteger(ky)) {
    throw new Error('the canvas (' + canvasWidth + 'x' + canvasHeight + ') is no whole enlargement of ' + width + 'x' + height);
  }
  const rgba = Buffer.from(shown.data, 'base64');
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const o = (y * width + x) * 3;
      const first = ((y * ky) * canvasWidth + x * kx) * 4;
      rgba.copy(rgb, o, first, first + 3);
      for (let dy = 0; dy < ky; dy++) {
        for (let dx = 0; dx < kx; dx++) {
          const i = ((y * ky + dy) * canvasWidth + x * kx + dx) * 4;
          if (rgba[i] !== rgb[o] || rgba[i + 1] !== rgb[o + 1] || rgba[i + 2] !== rgb[o + 2]) {
            throw new Error('the canvas block of pixel ' + x + ',' + y + ' is not one colour');
          }
        }
      }
    }
  }
  return { width, height, rgb, kx, ky };
}

function readPpm(file) {
  const bytes = fs.readFileSync(file);
  const header = bytes.subarray(0, 32).toString('latin1').match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header) throw new Error('not a PPM: ' + file);
  return { width: Number(header[1]), height: Number(header[2]), rgb: bytes.subarray(header[0].length) };
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'ombrith-web-test-'));
process.on('exit', () => fs.rmSync(scratch, { recursive: true, force: true }));

// The screen the window would show after the key script, in both blink
// phases; what = 'saved' for it as PrtSc saves it.
function nativeScreen(keys, what = 'screen') {
  const out = path.join(scratch, what + '-' + Buffer.from(keys).toString('hex'));
  execFileSync(path.join(build, 'tools/ombrith_web_reference'), [what, keys, out]);
  return [readPpm(out + '-on.ppm'), readPpm(out + '-off.ppm')];
}

// `ombrith render` with these arguments, as RGB.
function nativeRender(args) {
  const png = path.join(scratch, 'render-' + Buffer.from(args.join(' ')).toString('hex') + '.png');
  execFileSync(path.join(build, 'ombrith'), ['render', ...args, '--out', png]);
  execFileSync(path.join(build, 'tools/ombrith_web_reference'), ['png', png, png + '.ppm']);
  return readPpm(png + '.ppm');
}

function samePicture(a, b) {
  return a.width === b.width && a.height === b.height && Buffer.compare(a.rgb, b.rgb) === 0;
}

// How many pixels differ, for a message that helps.
function differing(a, b) {
  if (a.width !== b.width || a.height !== b.height) return a.width + 'x' + a.height + ' against ' + b.width + 'x' + b.height;
  let n = 0;
  for (let i = 0; i < a.rgb.length; i += 3) if (a.rgb[i] !== b.rgb[i] || a.rgb[i + 1] !== b.rgb[i + 1] || a.rgb[i + 2] !== b.rgb[i + 2]) n++;
  return n + ' pixels differ';
}

module.exports = { site, launch, close, startServer, open, nextFrame, settle, canvasPixels, nativeScreen, nativeRender, samePicture, differing, scratch };

// The speaker's output as the worklet hands it to the device, recorded
// around an action: Float32Array samples at the context's rate.
async function tapSound(page, action, tail = 400) {
  await page.waitForFunction(() => window.ombrith.soundReady, { timeout: 10000 });
  await page.evaluate(() => window.ombrith.speaker.port.postMessage({ tap: true }));
  await action();
  await new Promise((r) => setTimeout(r, tail));
  const { samples, sampleRate } = await page.evaluate(() => new Promise((resolve) => {
    const port = window.ombrith.speaker.port;
    port.onmessage = (e) => {
      port.onmessage = null;
      let s = '';
      const bytes = new Uint8Array(e.data.samples.buffer);
      for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      resolve({ samples: btoa(s), sampleRate: e.data.sampleRate });
    };
    port.postMessage({ read: true, tap: false });
  }));
  const bytes = Buffer.from(samples, 'base64');
  return { samples: new Float32Array(bytes.buffer, bytes.byteOffset, bytes.length / 4), sampleRate };
}

// The sound cut into bursts of cycles: zero crossings (with a little
// hysteresis) closer than gapMs to each other belong to one burst.
function soundBursts({ samples, sampleRate }, gapMs = 15, threshold = 0.01) {
  const crossings = [];
  let sign = 0;
  for (let i = 0; i < samples.length; i++) {
    const now = samples[i] > threshold ? 1 : samples[i] < -threshold ? -1 : 0;
    if (now !== 0 && sign !== 0 && now !== sign) crossings.push(i);
    if (now !== 0) sign = now;
  }
  const bursts = [];
  for (const at of crossings) {
    const last = bursts[bursts.length - 1];
    if (last && (at - last.end) * 1000 / sampleRate <= gapMs) {
      last.end = at;
      last.crossings.push(at);
    } else {
      bursts.push({ start: at, end: at, crossings: [at] });
    }
  }
  return bursts.map((b) => {
    const ms = (b.end - b.start) * 1000 / sampleRate;
    const cycles = (b.crossings.length - 1) / 2;
    const half = (b.crossings.length / 2) | 0;
    const rate = (list) => (list.length - 1) / 2 / ((list[list.length - 1] - list[0]) / sampleRate);
    return {
      ms, cycles, hertz: ms > 0 ? cycles / (ms / 1000) : 0,
      firstHalfHertz: rate(b.crossings.slice(0, half)), secondHalfHertz: rate(b.crossings.slice(half)),
    };
  });
}

function peak({ samples }) {
  let max = 0;
  for (const v of samples) max = Math.max(max, Math.abs(v));
  return max;
}

module.exports.tapSound = tapSound;
module.exports.soundBursts = soundBursts;
module.exports.peak = peak;

// The site served and a browser for one test file: both start before its
// first test and end after its last. The fields are filled in by then.
function servedSite() {
  const { before, after } = require('node:test');
  const served = { server: null, browser: null, url: null };
  before(async () => {
    served.server = await startServer();
    served.browser = await launch();
    served.url = 'http://127.0.0.1:' + served.server.address().port + '/';
  });
  after(async () => {
    await close(served.browser);
    served.server.close();
  });
  return served;
}

// The canvas equals the native screen after these keys, in either blink phase.
async function assertScreen(page, keys, what) {
  const assert = require('node:assert/strict');
  await settle(page);
  const shown = await canvasPixels(page);
  const [on, off] = nativeScreen(keys);
  assert.ok(samePicture(shown, on) || samePicture(shown, off),
            what + ': ' + differing(shown, on) + ' (blink on), ' + differing(shown, off) + ' (blink off)');
}

module.exports.servedSite = servedSite;
module.exports.assertScreen = assertScreen;

// Clicks Save picture and gives what the page would download: its name, the
// file's bytes, and the picture as the browser decodes it (RGB).
async function savePicture(page) {
  const saved = await page.evaluate(() => new Promise((resolve, reject) => {
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
      HTMLAnchorElement.prototype.click = click;
      const name = this.download;
      fetch(this.href).then((r) => r.arrayBuffer()).then((bytes) => createImageBitmap(new Blob([bytes])).then((image) => {
        const c = document.createElement('canvas');
        c.width = image.width;
        c.height = image.height;
        const context = c.getContext('2d');
        context.drawImage(image, 0, 0);
        const d = context.getImageData(0, 0, c.width, c.height).data;
        let rgb = '';
        for (let i = 0; i < d.length; i += 4) rgb += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
        let file = '';
        const b = new Uint8Array(bytes);
        for (let i = 0; i < b.length; i += 0x8000) file += String.fromCharCode.apply(null, b.subarray(i, i + 0x8000));
        resolve({ name, width: image.width, height: image.height, rgb: btoa(rgb), file: btoa(file) });
      })).catch((e) => reject(new Error('the saved file does not load as a picture: ' + e)));
    };
    document.getElementById('save').click();
  }));
  return { name: saved.name, file: Buffer.from(saved.file, 'base64'),
           picture: { width: saved.width, height: saved.height, rgb: Buffer.from(saved.rgb, 'base64') } };
}

// The tEXt chunks of a PNG before its image data, keyword and text in the
// order of the file.
function pngText(file) {
  const text = [];
  for (let at = 8; at + 8 <= file.length;) {
    const length = file.readUInt32BE(at), type = file.toString('latin1', at + 4, at + 8);
    if (type === 'IDAT') break;
    if (type === 'tEXt') {
      const data = file.subarray(at + 8, at + 8 + length);
      const nul = data.indexOf(0);
      text.push([data.toString('latin1', 0, nul), data.toString('latin1', nul + 1)]);
    }
    at += 12 + length;
  }
  return text;
}

module.exports.savePicture = savePicture;
module.exports.pngText = pngText;
