#!/usr/bin/env node
// The page measured in headless Chromium on this machine: navigation to the
// first splash frame (on a first visit and from the service worker's keeping),
// a key to the presented frame, the main thread's CPU while the program waits
// at its menu, and the whole site in gzip.
//
//   node bench/web_e2e.js        (make bench runs it after make web)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const s = require('../tests/web/support.js');

function median(list) {
  const sorted = [...list].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}
const ms = (v) => v.toFixed(1) + ' ms';

(async () => {
  let gzip = 0;
  const files = fs.readdirSync(s.site).sort();
  for (const f of files) gzip += zlib.gzipSync(fs.readFileSync(path.join(s.site, f)), { level: 9 }).length;

  const server = await s.startServer();
  const browser = await s.launch();
  const url = 'http://127.0.0.1:' + server.address().port + '/';

  // Navigation to the first splash frame, on a fresh page each time: a first
  // visit (a context of its own, nothing kept), and a later one, answered by
  // the service worker from what it kept.
  const firstFrame = async (context) => {
    const { page } = await s.open(context, url);
    await s.nextFrame(page, 0);
    await page.waitForFunction(() => window.ombrith.firstFrame > 0);
    const at = await page.evaluate(() => window.ombrith.firstFrame);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
    await page.close();
    return at;
  };
  const firsts = [], kept = [];
  for (let run = 0; run < 7; run++) {
    const context = await browser.createBrowserContext();
    firsts.push(await firstFrame(context));
    await context.close();
  }
  const keeping = await browser.createBrowserContext();
  await firstFrame(keeping);
  for (let run = 0; run < 7; run++) kept.push(await firstFrame(keeping));
  await keeping.close();

  const { page, problems } = await s.open(browser, url);
  await s.nextFrame(page, 0);
  await page.keyboard.press('Space');
  await s.settle(page);

  // A key to the presented frame: from the key event's time stamp to the
  // picture put on the canvas, moving along the menu bar and back.
  await page.evaluate(() => document.addEventListener('keydown', (e) => { window.ombrith.keyAt = e.timeStamp; }, true));
  const latencies = [], drawn = [];
  for (let i = 0; i < 30; i++) {
    const before = await page.evaluate(() => window.ombrith.frames);
    await page.keyboard.press(i % 2 === 0 ? 'ArrowRight' : 'ArrowLeft');
    await s.nextFrame(page, before);
    latencies.push(await page.evaluate(() => window.ombrith.lastFrame - window.ombrith.keyAt));
    await page.waitForFunction(() => window.ombrith.lastDrawn > window.ombrith.lastFrame);
    drawn.push(await page.evaluate(() => window.ombrith.lastDrawn - window.ombrith.keyAt));
    await new Promise((r) => setTimeout(r, 100));
  }

  // The main thread's busy time over 10 s at the menu.
  await s.settle(page);
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const metric = async (name) => (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
  const task0 = await metric('TaskDuration');
  const wall0 = Date.now();
  await new Promise((r) => setTimeout(r, 10000));
  const task1 = await metric('TaskDuration');
  const idle = ((task1 - task0) / ((Date.now() - wall0) / 1000)) * 100;

  await s.close(browser);
  server.close();

  console.log('web_e2e (headless Chromium):');
  for (const [what, list] of [['first visit', firsts], ['kept by the service worker', kept]]) {
    console.log('  navigation to first splash frame, ' + what + ': median ' + ms(median(list)) + ' (min ' +
                ms(Math.min(...list)) + ', max ' + ms(Math.max(...list)) + ', ' + list.length + ' runs; goal <= 100 ms)');
  }
  console.log('  key event to presented frame: median ' + ms(median(latencies)) + ', max ' + ms(Math.max(...latencies)) +
              ' (' + latencies.length + ' keys; goal <= 16.7 ms)');
  console.log('  key event to the browser drawing that frame: median ' + ms(median(drawn)) + ', max ' + ms(Math.max(...drawn)));
  console.log('  main-thread CPU waiting at the menu for 10 s: ' + idle.toFixed(2) + ' % of one core (goal <= 1 %)');
  console.log('  the site in gzip: ' + (gzip / 1024).toFixed(1) + ' KB (' + files.join(', ') + '; goal <= 250 KB)');
  if (problems.length) {
    console.error('  the page reported: ' + problems.join('; '));
    process.exitCode = 1;
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
