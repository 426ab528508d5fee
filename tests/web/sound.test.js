// The speaker through the page's audio worklet: the output it hands the
// device, recorded there, holds the Generate chirp and the exit beep; muted,
// it is silent, and the choice is remembered.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support.js');

const site = s.servedSite();

async function atTheMenu() {
  const opened = await s.open(site.browser, site.url);
  await s.nextFrame(opened.page, 0);
  await opened.page.keyboard.press('Space');  // the gesture that lets the sound start
  await s.settle(opened.page);
  return opened;
}

test('Generate chirps about 80 rising cycles; the exit screen beeps 440 Hz for about 40 ms', async () => {
  const { page, problems } = await atTheMenu();
  const chirp = s.soundBursts(await s.tapSound(page, async () => {
    await page.keyboard.press('g');
    await s.settle(page, 500);
  }));
  assert.equal(chirp.length, 1, JSON.stringify(chirp));
  assert.ok(chirp[0].cycles >= 70 && chirp[0].cycles <= 90, 'cycles: ' + chirp[0].cycles);
  assert.ok(chirp[0].ms >= 70 && chirp[0].ms <= 110, 'length: ' + chirp[0].ms + ' ms');
  assert.ok(chirp[0].secondHalfHertz > chirp[0].firstHalfHertz * 1.2, 'rising: ' + JSON.stringify(chirp[0]));

  const exit = s.soundBursts(await s.tapSound(page, async () => {
    await page.keyboard.press('q');
    await s.settle(page);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.ombrith.ended !== null, { timeout: 10000 });
  }));
  assert.equal(exit.length, 1, JSON.stringify(exit));
  assert.ok(Math.abs(exit[0].hertz - 440) < 15, 'pitch: ' + exit[0].hertz);
  assert.ok(exit[0].ms >= 30 && exit[0].ms <= 50, 'length: ' + exit[0].ms + ' ms');
  assert.deepEqual(problems, []);
  await page.close();
});

test('Mute silences the speaker, and the page remembers it', async () => {
  let { page, problems } = await atTheMenu();
  await page.click('#mute');
  assert.equal(await page.$eval('#mute', (b) => b.getAttribute('aria-pressed')), 'true');
  const muted = await s.tapSound(page, async () => {
    await page.keyboard.press('g');
    await s.settle(page, 500);
  });
  assert.ok(muted.samples.length > muted.sampleRate / 2, 'the worklet ran');
  assert.equal(s.peak(muted), 0);
  assert.deepEqual(problems, []);
  await page.close();

  ({ page, problems } = await atTheMenu());
  assert.equal(await page.$eval('#mute', (b) => b.getAttribute('aria-pressed')), 'true');
  assert.equal(s.peak(await s.tapSound(page, async () => {
    await page.keyboard.press('g');
    await s.settle(page, 500);
  })), 0);
  await page.click('#mute');
  const heard = s.soundBursts(await s.tapSound(page, async () => {
    await page.keyboard.press('g');
    await s.settle(page, 500);
  }));
  assert.equal(heard.length, 1, 'unmuted, the chirp is back');
  assert.deepEqual(problems, []);
  await page.close();
});
