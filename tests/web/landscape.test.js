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

test('the address sets seed, roughness and edges for the first Generate; a bad value is ignored with a line', { timeout: 120000 }, async () => {
  const cases = [
    ['?seed=0x1234&roughness=rough&edges=black', ['--seed', '0x1234', '--roughness', 'rough', '--edges', 'black'], []],
    ['?roughness=smooth', ['--roughness', 'smooth'], []],
    ['?edges=none&seed=7', ['--seed', '7', '--edges', 'none'], []],
    ['?roughness=bumpy&edges=smart', [], ['ombrith: ?roughness=bumpy ignored: not smooth, normal or rough']],
    ['?edges=Black&roughness=', [], ['ombrith: ?roughness= ignored: not smooth, normal or rough',
                                     'ombrith: ?edges=Black ignored: not none, black or smart']],
  ];
  for (const [query, args, warnings] of cases) {
    const { page, problems, messages } = await s.open(site.browser, site.url + query);
    await s.nextFrame(page, 0);
    await keys(page, ['Space', 'g', 'd']);
    const shown = await s.canvasPixels(page);
    const rendered = s.nativeRender(args);
    assert.ok(s.samePicture(shown, rendered), query + ': ' + s.differing(shown, rendered));
    assert.deepEqual(messages.filter((m) => m.startsWith('warn: ombrith: ?')).sort(),
                     warnings.map((w) => 'warn: ' + w).sort(), query);
    assert.deepEqual(problems, []);
    await page.close();
  }
});

// Clicks Link and gives the address it shows.
async function link(page) {
  await page.click('#link');
  await page.waitForFunction(() => !document.getElementById('address').hidden, { timeout: 5000 });
  return page.$eval('#address', (e) => e.value);
}

test('Link gives the address of the landscape on the screen, which shows it again on a fresh page', { timeout: 60000 }, async () => {
  const context = await site.browser.createBrowserContext();
  await context.overridePermissions(site.url, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  const { page, problems } = await s.open(context, site.url + '?edges=black');
  await s.nextFrame(page, 0);
  await keys(page, ['Space', 'r', 'g', 'e', 'ArrowDown', 'Enter', 'd']);
  const shown = await s.canvasPixels(page);
  await page.bringToFront();  // the clipboard is for the page in front
  const address = await link(page);
  assert.match(address, new RegExp('^' + site.url + '\\?seed=0x[0-9A-F]{8}&roughness=normal&edges=smart$'));
  assert.doesNotMatch(address, /seed=0x00000000/, 'Randomize changed the seed');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), address, 'copied');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'address', 'selected to be copied');
  // Typed into the address's field, keys stay there.
  const frames = await page.evaluate(() => window.ombrith.frames);
  await page.keyboard.press('Escape');
  await new Promise((r) => setTimeout(r, 300));
  assert.equal(await page.evaluate(() => window.ombrith.frames), frames);
  await page.close();

  const again = await s.open(context, address);
  await s.nextFrame(again.page, 0);
  await keys(again.page, ['Space', 'g', 'd']);
  const elsewhere = await s.canvasPixels(again.page);
  assert.ok(s.samePicture(elsewhere, shown), 'the landscape at its address: ' + s.differing(elsewhere, shown));
  assert.deepEqual([...problems, ...again.problems], []);
  await again.page.close();
  await context.close();
});

test('before the first Generate, Link gives the settings the next one would use', { timeout: 30000 }, async () => {
  const { page, problems } = await s.open(site.browser, site.url + '?seed=4660&roughness=smooth&edges=none');
  await s.nextFrame(page, 0);
  await keys(page, ['Space']);
  assert.equal(await link(page), site.url + '?seed=0x00001234&roughness=smooth&edges=none');
  assert.deepEqual(problems, []);
  await page.close();
});
