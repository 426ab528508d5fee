// The page end to end in headless Chromium: the splash, a landscape, the
// lists, Quit to BYE and the ended state, each picture held pixel for pixel
// against what the native build draws.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support.js');

const site = s.servedSite();
const { assertScreen } = s;

test('the page runs the program from the splash to BYE, as the window draws it', async () => {
  const { page, problems } = await s.open(site.browser, site.url);
  await s.nextFrame(page, 0);
  await assertScreen(page, '', 'the splash');
  // At 1024 x 800 the area is 1024 x 768 or less: text mode doubled each way.
  const splash = await s.canvasPixels(page);
  assert.deepEqual([splash.width, splash.height, splash.kx, splash.ky], [720, 400, 2, 2]);

  await page.keyboard.press('Space');
  await assertScreen(page, ' ', 'the menu');
  await page.keyboard.press('g');
  await assertScreen(page, ' g', 'after Generate');
  await page.keyboard.press('d');
  await s.settle(page);
  const landscape = await s.canvasPixels(page);
  assert.deepEqual([landscape.width, landscape.height, landscape.kx, landscape.ky], [320, 200, 4, 4]);
  const rendered = s.nativeRender([]);
  assert.ok(s.samePicture(landscape, rendered), 'the landscape against ombrith render: ' + s.differing(landscape, rendered));

  await page.keyboard.press('Escape');
  await page.keyboard.press('e');
  await assertScreen(page, ' gd{Esc}e', 'the Edge list');
  await page.keyboard.press('Escape');
  await page.keyboard.press('v');
  await assertScreen(page, ' gd{Esc}e{Esc}v', 'the View list');
  await page.keyboard.press('Escape');

  await page.keyboard.press('q');
  await assertScreen(page, ' gd{Esc}e{Esc}v{Esc}q', 'the closing notice');
  assert.equal(await page.evaluate(() => window.ombrith.ended), null);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.ombrith.ended !== null, { timeout: 10000 });
  assert.equal(await page.evaluate(() => window.ombrith.ended), 0);
  await assertScreen(page, ' gd{Esc}e{Esc}v{Esc}q{Enter}', 'BYE');
  assert.ok(await page.$eval('#ended', (e) => getComputedStyle(e).display !== 'none'), 'the page says the program has ended');

  // Keys after the end reach nothing and reload nothing.
  const frames = await page.evaluate(() => window.ombrith.frames);
  await page.keyboard.press('Space');
  await new Promise((r) => setTimeout(r, 300));
  assert.equal(await page.evaluate(() => window.ombrith.frames), frames);
  assert.equal(await page.evaluate(() => window.ombrith.ended), 0);

  assert.deepEqual(problems, []);
  await page.close();
});

test('the site is its files, which ask for nothing outside their folder', { timeout: 60000 }, async () => {
  const fs = require('fs');
  const files = ['icon-192.png', 'icon-512.png', 'index.html', 'manifest.webmanifest', 'ombrith.js', 'ombrith.wasm',
                 'service-worker.js', 'speaker-worklet.js'];
  assert.deepEqual(fs.readdirSync(s.site).sort(), files);
  site.server.requested.length = 0;
  // A context of its own: the service worker of another test's visit would answer instead of the server.
  const context = await site.browser.createBrowserContext();
  const { page, problems, requests } = await s.open(context, site.url);
  await s.nextFrame(page, 0);
  await page.keyboard.press('Space');  // the sound starts: the worklet is fetched
  await page.waitForFunction(() => window.ombrith.speaker, { timeout: 10000 });
  await page.evaluate(() => navigator.serviceWorker.ready);  // it has kept the site
  for (const r of requests) assert.ok(r.startsWith(site.url) || r.startsWith('data:'), 'a request outside the site: ' + r);
  assert.deepEqual([...new Set(site.server.requested)].sort(), files.map((f) => '/' + f));
  assert.deepEqual(problems, []);
  await page.close();
  await context.close();
});

test('the browser keeps its own shortcuts; the program gets the rest', async () => {
  const { page, problems } = await s.open(site.browser, site.url);
  await s.nextFrame(page, 0);
  const prevented = await page.evaluate(() => {
    const result = {};
    for (const [key, ctrl] of [['F5', false], ['F11', false], ['w', true], ['t', true], ['Tab', false], ['F1', false], ['g', false]]) {
      const e = new KeyboardEvent('keydown', { key, ctrlKey: ctrl, cancelable: true, bubbles: true });
      document.dispatchEvent(e);
      result[(ctrl ? 'Ctrl+' : '') + key] = e.defaultPrevented;
    }
    return result;
  });
  assert.deepEqual(prevented, { F5: false, F11: false, 'Ctrl+w': false, 'Ctrl+t': false, Tab: true, F1: true, g: true });
  assert.deepEqual(problems, []);
  await page.close();
});

test('Save picture gives the screen as a 1600 x 1200 PNG, as PrtSc does in the window', async () => {
  const { page, problems } = await s.open(site.browser, site.url);
  await s.nextFrame(page, 0);
  await page.keyboard.press('Space');
  await s.settle(page);
  const saved = await s.savePicture(page);
  assert.match(saved.name, /^ombrith-\d{8}-\d{6}\.png$/);
  const { picture } = saved;
  const [on, off] = s.nativeScreen(' ', 'saved');
  assert.ok(s.samePicture(picture, on) || s.samePicture(picture, off), 'the saved menu: ' + s.differing(picture, on));
  assert.deepEqual(s.pngText(saved.file), [['Software', 'Ombrith']], 'no landscape yet, so no settings');
  assert.deepEqual(problems, []);
  await page.close();
});

test('the mouse moves the driver relatively, 640 units across the picture, and its buttons click', async () => {
  const { page, problems } = await s.open(site.browser, site.url);
  await s.nextFrame(page, 0);
  await page.keyboard.press('Space');
  await s.settle(page);
  const box = await page.$eval('#screen', (c) => { const r = c.getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height }; });
  const cell = box.w / 80;  // 8 driver units
  const x = box.x + box.w / 2, y = box.y + box.h / 2;
  // Cell by cell, each move read by the program on its own, as a script's
  // steps are.
  const moveCells = async (from, to) => {
    for (let i = 1; i <= Math.abs(to - from); i++) {
      await page.mouse.move(x + (from + Math.sign(to - from) * i) * cell, y);
      await new Promise((r) => setTimeout(r, 60));
    }
  };
  await page.mouse.move(x, y);
  await moveCells(0, 10);
  await assertScreen(page, ' {MouseRight 10}', 'ten cells to the right');
  await moveCells(10, 3);
  await assertScreen(page, ' {MouseRight 10}{MouseLeft 7}', 'and seven back');
  await page.mouse.click(x, y, { button: 'right' });
  await page.mouse.click(x, y);
  await assertScreen(page, ' {MouseRight 10}{MouseLeft 7}{RightClick}{Click}', 'a right and a left click');
  assert.equal(await page.$eval('#screen', (c) => getComputedStyle(c).cursor), 'none', 'no pointer over the picture');
  assert.equal(await page.evaluate(() => document.pointerLockElement), null, 'no pointer lock unasked');

  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 });
  assert.deepEqual(problems, []);
  await page.close();
});

test('until the first key, tap or click a line under the picture says how to begin', { timeout: 60000 }, async () => {
  const hinted = (page) => page.$eval('#hint', (e) => (getComputedStyle(e).display === 'none' ? null : e.textContent));
  const firsts = [
    ['a key', {}, (page) => page.keyboard.press('Space')],
    ['a touch key', { touch: true }, (page) => page.tap('#touch [data-key="Enter"]')],
    ['a tap on the picture', { touch: true }, (page) => page.tap('#screen')],
    ['a click on the picture', {}, (page) => page.click('#screen')],
  ];
  for (const [what, options, first] of firsts) {
    const { page, problems } = await s.open(site.browser, site.url, options);
    await s.nextFrame(page, 0);
    await page.waitForFunction(() => !document.body.classList.contains('starting'), { timeout: 5000 });
    const hint = await hinted(page);
    assert.match(hint || '', /^Press any key · G Generate · D Display · Esc back · the mouse moves the highlight/, what);
    const box = await page.$eval('#hint', (e) => { const r = e.getBoundingClientRect(); return r.height > 0 && r.top >= document.getElementById('screen').getBoundingClientRect().bottom - 1; });
    assert.ok(box, what + ': under the picture');
    await page.mouse.move(5, 5);  // the pointer alone begins nothing
    assert.ok(await hinted(page), what + ': still there after the pointer moved');
    await first(page);
    await s.settle(page);
    assert.equal(await hinted(page), null, what + ': gone');
    await assertScreen(page, ' ', what + ': the menu');
    assert.deepEqual(problems, []);
    await page.close();
  }
});
