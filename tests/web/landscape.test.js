// The landscape on the page goes elsewhere: a saved picture carries its
// settings, which render --from makes again.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const s = require('./support.js');

const site = s.servedSite();

// Presses each key and waits until the program has done what it asked.
async function keys(page, list) {
  for (const key of list) {
    await page.keyboard.press(key);
    await s.settle(page);
  }
}

test('a saved picture carries the settings that render --from makes the same picture from', { timeout: 60000 }, async () => {
  const { page, problems } = await s.open(site.browser, site.url);
  await s.nextFrame(page, 0);
  // Randomize, Generate, View From Other Side, Black Edges, Display.
  await keys(page, ['Space', 'r', 'g', 'v', 'Enter', 'e', 'ArrowUp', 'Enter', 'd']);
  const shown = await s.canvasPixels(page);
  assert.deepEqual([shown.width, shown.height], [320, 200]);

  const atPicture = await s.savePicture(page);
  const text = s.pngText(atPicture.file);
  assert.equal(text.length, 2, JSON.stringify(text));
  assert.deepEqual(text[0], ['Software', 'Ombrith']);
  assert.equal(text[1][0], 'Ombrith-Settings');
  assert.match(text[1][1], /^--seed 0x[0-9A-F]{8} .*--view flip --edges black$/);
  assert.doesNotMatch(text[1][1], /--seed 0x00000000/, 'Randomize changed the seed');
  const file = path.join(s.scratch, 'saved.png');
  fs.writeFileSync(file, atPicture.file);
  const rendered = s.nativeRender(['--from', file]);
  assert.ok(s.samePicture(shown, rendered), 'render --from the saved picture: ' + s.differing(shown, rendered));

  // Back in text mode the landscape is the same, and so is what a picture says of it.
  await keys(page, ['Escape']);
  const atMenu = await s.savePicture(page);
  assert.deepEqual(s.pngText(atMenu.file), text);
  assert.deepEqual(problems, []);
  await page.close();
});
