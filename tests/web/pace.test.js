// The page keeps the PC's pace, as the window does by default: a Generate's
// progress box is seen filling; ?pace=instant turns it off.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support.js');

const site = s.servedSite();

// Generate from the menu, with the progress box's track in each frame the
// page presents meanwhile: the cells of the medium shade counted by their
// attribute (the track's and the marks' over it).
async function generateWatched(page) {
  await page.evaluate(() => {
    const o = window.ombrith;
    o.tracks = [];
    const present = Module.ombrithPresent;
    Module.ombrithPresent = function () {
      present.apply(this, arguments);
      const cells = o.cells(), count = {};
      for (let i = 0; i < cells.length; i += 2) if (cells[i] === 177) count[cells[i + 1]] = (count[cells[i + 1]] || 0) + 1;
      if (Object.keys(count).length) o.tracks.push(count);
    };
  });
  await page.keyboard.press('g');
  await s.settle(page);
  return page.evaluate(() => window.ombrith.tracks);
}

const partFilled = (count) => Object.keys(count).length === 2 && Object.values(count).every((n) => n > 0);

test('by default a Generate is seen filling its track, and ends as an instant one does', { timeout: 60000 }, async () => {
  const { page, problems, messages } = await s.open(site.browser, site.url);
  await s.nextFrame(page, 0);
  await page.keyboard.press('Space');
  await s.settle(page);
  const tracks = await generateWatched(page);
  const part = tracks.filter(partFilled);
  assert.ok(part.length >= 10, 'frames with the track part filled: ' + JSON.stringify(tracks));
  // Filling: the marks' attribute takes more of the track from frame to frame.
  const growing = Object.keys(part[0]).filter((a) => part.every((c, i) => i === 0 || c[a] >= part[i - 1][a]));
  assert.equal(growing.length, 1, JSON.stringify(part));
  assert.ok(part[part.length - 1][growing[0]] > part[0][growing[0]], JSON.stringify(part));
  await s.assertScreen(page, ' g', 'after the paced Generate');
  assert.deepEqual(messages.filter((m) => m.startsWith('warn:')), []);
  assert.deepEqual(problems, []);
  await page.close();
});

test('?pace=instant shows no track filling; a bad pace is the PC\'s, with a line', { timeout: 60000 }, async () => {
  for (const [query, paced, warned] of [['?pace=instant', false, false], ['?pace=pc', true, false], ['?pace=fast', true, true]]) {
    const { page, problems, messages } = await s.open(site.browser, site.url + query);
    await s.nextFrame(page, 0);
    await page.keyboard.press('Space');
    await s.settle(page);
    const tracks = await generateWatched(page);
    assert.equal(tracks.some(partFilled), paced, query + ': ' + JSON.stringify(tracks));
    await s.assertScreen(page, ' g', query + ': after Generate');
    assert.deepEqual(messages.filter((m) => m.startsWith('warn:')),
                     warned ? ['warn: ombrith: ?pace=fast ignored: not pc or instant'] : [], query);
    assert.deepEqual(problems, []);
    await page.close();
  }
});
