// On a touch screen the row of PC keys drives the menu and a tap is a left
// click; ?seed= in the address starts with that seed, as render --seed does.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support.js');

const site = s.servedSite();
const { assertScreen } = s;

test('the touch keys drive the menu and a tap clicks', async () => {
  const { page, problems } = await s.open(site.browser, site.url, { touch: true });
  await s.nextFrame(page, 0);
  assert.ok(await page.$eval('#touch', (e) => getComputedStyle(e).display !== 'none'), 'the keys are shown');
  await page.tap('#touch [data-key=" "]');
  await assertScreen(page, ' ', 'the menu');
  await page.tap('#touch [data-key="ArrowRight"]');
  await page.tap('#touch [data-key="ArrowRight"]');
  await assertScreen(page, ' {Right}{Right}', 'two to the right');
  await page.tap('#touch [data-key="e"]');
  await assertScreen(page, ' {Right}{Right}e', 'the Edge list');
  await page.tap('#touch [data-key="ArrowDown"]');
  await page.tap('#touch [data-key="Enter"]');
  await assertScreen(page, ' {Right}{Right}e{Down}{Enter}', 'an edge chosen');
  // A tap on the picture is the left button: Enter at the menu bar.
  await page.tap('#touch [data-key="v"]');
  await s.settle(page);
  await page.tap('#screen');
  await assertScreen(page, ' {Right}{Right}e{Down}{Enter}v{Click}', 'a view chosen by a tap');
  assert.deepEqual(problems, []);
  await page.close();
});

test('the keys stay hidden where there is no touch screen', async () => {
  const { page } = await s.open(site.browser, site.url);
  assert.equal(await page.$eval('#touch', (e) => getComputedStyle(e).display), 'none');
  await page.close();
});

test('?seed= starts with that seed; a bad one is ignored with a line in the console', async () => {
  for (const [query, seed, warned] of [['?seed=0x1234', '0x1234', false], ['?seed=4660', '0x1234', false],
                                       ['?seed=banana', '0', true], ['?seed=0x100000000', '0', true], ['', '0', false]]) {
    const { page, problems, messages } = await s.open(site.browser, site.url + query);
    await s.nextFrame(page, 0);
    await page.keyboard.press('Space');
    await page.keyboard.press('g');
    await s.settle(page);
    await page.keyboard.press('d');
    await s.settle(page);
    const shown = await s.canvasPixels(page);
    const rendered = s.nativeRender(['--seed', seed]);
    assert.ok(s.samePicture(shown, rendered), query + ': ' + s.differing(shown, rendered));
    assert.equal(messages.some((m) => m.startsWith('warn: ombrith: ?seed=')), warned, query + ': ' + messages.join('\n'));
    assert.deepEqual(problems, []);
    await page.close();
  }
});
