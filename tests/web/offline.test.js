// The page installed and offline, in chromium: one visit keeps the site's
// files, the page then starts and plays with the network off, chromium
// finds nothing that keeps it from installing the page as an app, and a
// new build replaces the kept files at the next visit with the network.
'use strict';

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const { SITE, sleep, serve, launch, consoleErrors, open, settled, waitForStored, typeLine } = require('./support.js');

// kept(page) waits until the service worker controls the page and tells
// the names of the caches it keeps.
async function kept(page) {
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
  return page.evaluate(() => caches.keys());
}

describe('the page installed and offline', () => {
  let browser;
  let folder;

  before(async () => {
    browser = await launch();
    folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnolis-offline-'));
  });

  after(async () => {
    if (browser) await browser.close();
    if (folder) fs.rmSync(folder, { recursive: true, force: true });
  });

  it('plays with the network off after one visit, installs, and takes a new build at the next visit', async () => {
    // A copy of the site, so that a new build can be made of it below.
    const site = path.join(folder, 'site');
    fs.cpSync(SITE, site, { recursive: true });
    let { server, url } = await serve(site);
    const port = new URL(url).port;
    // The browser's own profile: chromium installs no app from a private one.
    const page = await open(browser.defaultBrowserContext(), url);
    await settled(page);
    const first = await kept(page);
    assert.strictEqual(first.length, 1, 'one cache: ' + first);

    // Nothing keeps chromium from installing the page; the manifest's icons
    // are the knight in its two sizes.
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepStrictEqual(installabilityErrors, []);
    const manifest = JSON.parse(fs.readFileSync(path.join(site, 'manifest.webmanifest'), 'utf8'));
    assert.strictEqual(manifest.display, 'standalone');
    for (const icon of manifest.icons) {
      const png = fs.readFileSync(path.join(site, icon.src));
      const size = Number(icon.sizes.split('x')[0]);
      assert.deepStrictEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [size, size], icon.src);
    }

    // The network off and the server gone: a reload starts the game and
    // plays a move.
    await page.setOfflineMode(true);
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
    await page.reload({ waitUntil: 'load' });
    await settled(page);
    await typeLine(page, 'e2e4');
    await waitForStored(page, 'pgn', (text) => /1\. e4 [A-Za-z]/.test(text), 30);
    await settled(page);

    // A new build on the server: the next visit with the network keeps it
    // in place of the old files, and the one after shows it.
    const index = path.join(site, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>tarnolis</title>',
                                                                   '<title>tarnolis, built anew</title>'));
    const worker = path.join(site, 'service-worker.js');
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/const VERSION = '[^']*'/,
                                                                    "const VERSION = 'built-anew'"));
    ({ server } = await serve(site, Number(port)));
    await page.setOfflineMode(false);
    await page.reload({ waitUntil: 'load' });
    await settled(page);
    await page.waitForFunction(async () => (await caches.keys()).join() === 'tarnolis-built-anew', { timeout: 20000 });
    await page.reload({ waitUntil: 'load' });
    await settled(page);
    assert.strictEqual(await page.title(), 'tarnolis, built anew');
    await waitForStored(page, 'pgn', (text) => /1\. e4 [A-Za-z]/.test(text), 5);
    await page.close();
    server.closeAllConnections();
    server.close();
    await sleep(0);
  });

  it('shows no error in the console', () => {
    assert.deepStrictEqual(consoleErrors, []);
  });
});
