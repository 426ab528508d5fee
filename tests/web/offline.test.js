// The page installs and works offline: its manifest and icons, and the
// service worker that keeps the site, plays it with the server gone and
// takes a new version of it when the site changes.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { serve } = require('../../scripts/serve-site.js');
const s = require('./support.js');

const site = s.servedSite();

// A site served on its own, to be changed or stopped, and a context of the
// browser's of its own, whose service worker no other test shares.
async function ownSite(folder) {
  const server = await new Promise((resolve) => serve(folder, 0, resolve));
  const context = await site.browser.createBrowserContext();
  return { server, context, url: 'http://127.0.0.1:' + server.address().port + '/' };
}

// Open, and wait until the service worker has kept the site and answers for the page.
async function openKept(context, url) {
  const opened = await s.open(context, url);
  await s.nextFrame(opened.page, 0);
  await opened.page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
  return opened;
}

test('the manifest names the page and gives icons that load at the sizes it says', { timeout: 60000 }, async () => {
  // The browser's own context: it installs nothing from a private one.
  const { page, problems } = await openKept(site.browser, site.url);
  const session = await page.createCDPSession();
  const manifest = await session.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  assert.equal(manifest.url, site.url + 'manifest.webmanifest');
  const m = JSON.parse(manifest.data);
  assert.deepEqual([m.name, m.short_name, m.start_url, m.display, m.background_color, m.theme_color],
                   ['Ombrith', 'Ombrith', './', 'standalone', '#000000', '#000000']);
  assert.deepEqual(m.icons.map((i) => i.sizes), ['192x192', '512x512']);
  for (const icon of m.icons) {
    const size = await page.evaluate((src) => fetch(src).then((r) => r.blob()).then(createImageBitmap)
      .then((b) => b.width + 'x' + b.height), icon.src);
    assert.equal(size, icon.sizes, icon.src);
  }
  const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, [], 'the browser would install it');
  assert.deepEqual(problems, []);
  await page.close();
});

test('after one visit the page loads and draws a landscape with the server gone', { timeout: 60000 }, async () => {
  const own = await ownSite(s.site);
  const { page, problems } = await openKept(own.context, own.url);
  await page.close();
  own.server.close();
  own.server.closeAllConnections();
  await assert.rejects(fetch(own.url), 'the server is gone');

  const offline = await s.open(own.context, own.url + '?seed=0x1234');
  await s.nextFrame(offline.page, 0);
  for (const key of ['Space', 'g', 'd']) {
    await offline.page.keyboard.press(key);
    await s.settle(offline.page);
  }
  const shown = await s.canvasPixels(offline.page);
  const rendered = s.nativeRender(['--seed', '0x1234']);
  assert.ok(s.samePicture(shown, rendered), 'offline: ' + s.differing(shown, rendered));
  assert.deepEqual([...problems, ...offline.problems], []);
  await offline.page.close();
  await own.context.close();
});

// The worker as the build makes it, over the site's other files.
function makeWorker(folder) {
  const files = fs.readdirSync(folder).filter((f) => f !== 'service-worker.js');
  execFileSync('cmake', ['-DTEMPLATE=' + path.join(__dirname, '../../src/hosts/web/service_worker.js'), '-DSITE=' + folder,
                         '-DFILES=' + files.join(';'), '-DOUT=' + path.join(folder, 'service-worker.js'),
                         '-P', path.join(__dirname, '../../src/hosts/web/make_service_worker.cmake')]);
  return fs.readFileSync(path.join(folder, 'service-worker.js'), 'utf8').match(/const version = '([0-9a-f]+)'/)[1];
}

test('a changed site is a new version, which a page not yet begun with starts again on and one in use does not', { timeout: 60000 }, async () => {
  const folder = fs.mkdtempSync(path.join(s.scratch, 'site-'));
  for (const f of fs.readdirSync(s.site)) fs.copyFileSync(path.join(s.site, f), path.join(folder, f));
  const before = makeWorker(folder);
  const own = await ownSite(folder);
  const { page, problems } = await openKept(own.context, own.url);
  assert.deepEqual(await page.evaluate(() => caches.keys()), ['ombrith-' + before]);

  const index = path.join(folder, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('</body>', '<!-- a new version --></body>'));
  const after = makeWorker(folder);
  assert.notEqual(after, before, 'the version follows the files');

  await page.reload({ waitUntil: 'load' });  // the old version answers, and the browser finds the new one
  await page.waitForFunction(() => document.body.innerHTML.includes('a new version'), { timeout: 20000 });
  await s.nextFrame(page, 0);
  assert.deepEqual(await page.evaluate(() => caches.keys()), ['ombrith-' + after], 'the old version dropped');

  // A page in use goes on with what it has loaded when the next one comes.
  await page.keyboard.press('Space');
  await s.settle(page);
  await page.evaluate(() => { window.stillTheSamePage = true; });
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('a new version', 'a third version'));
  const third = makeWorker(folder);
  await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
  await page.waitForFunction((name) => caches.keys().then((k) => k.length === 1 && k[0] === name), { timeout: 20000 }, 'ombrith-' + third);
  await page.waitForFunction(() => navigator.serviceWorker.controller.state === 'activated', { timeout: 20000 });
  await new Promise((r) => setTimeout(r, 500));
  assert.equal(await page.evaluate(() => window.stillTheSamePage), true, 'not started again');
  await s.assertScreen(page, ' ', 'the menu, still');
  assert.deepEqual(problems, []);
  await page.close();
  own.server.close();
  await own.context.close();
});
