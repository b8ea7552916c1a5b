// The web page in a real browser: Debian's chromium, headless, driven by
// puppeteer-core. TARNOLIS_SITE is the built site (make web), TARNOLIS the
// native program, whose screenshot the page's first picture must equal.
'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const { siteAndBrowser, PROGRAM, sleep, consoleErrors, open, picture, settled, stored, waitForStored, typeLine,
        ctrl } = require('./support.js');

// The board and its labels, left of the side panel.
const BOARD_WIDTH = 410;

describe('the page in a browser', () => {
  const site = siteAndBrowser('tarnolis-web-');

  it('shows at a first start what the native program draws, pixel for pixel', async () => {
    const context = await site.browser.createBrowserContext();
    const page = await open(context, site.url);
    await settled(page);
    // The native program, started in an empty folder, at its first prompt.
    const keys = path.join(site.folder, 'first.keys');
    const shot = path.join(site.folder, 'first.png');
    fs.writeFileSync(keys, '<shot:' + shot + '>\n');
    execFileSync(PROGRAM, ['--headless', '--keys', keys], { cwd: site.folder, stdio: 'ignore' });
    const png = fs.readFileSync(shot).toString('base64');
    const difference = await page.evaluate(async (data) => {
      const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
      const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                            { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const scratch = new OffscreenCanvas(640, 480).getContext('2d');
      scratch.drawImage(image, 0, 0);
      const want = scratch.getImageData(0, 0, 640, 480).data;
      const have = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
      let count = 0;
      let first = null;
      for (let i = 0; i < want.length; i += 4) {
        if (want[i] !== have[i] || want[i + 1] !== have[i + 1] || want[i + 2] !== have[i + 2]) {
          if (first === null) first = { x: (i / 4) % 640, y: Math.floor(i / 4 / 640) };
          ++count;
        }
      }
      return { count: count, first: first, width: image.width, height: image.height };
    }, png);
    assert.deepStrictEqual({ width: difference.width, height: difference.height }, { width: 640, height: 480 });
    assert.strictEqual(difference.count, 0, 'pixels differ, the first at ' + JSON.stringify(difference.first));
    await context.close();
  });

  it('answers e2e4, keeps the game over a reload, and refuses a second tab', async () => {
    const context = await site.browser.createBrowserContext();
    const page = await open(context, site.url);
    await settled(page);
    assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'screen', 'the canvas has the focus');
    await typeLine(page, 'e2e4');
    const game = await waitForStored(page, 'pgn', (text) => /1\. e4 [A-Za-z]/.test(text), 60);
    const position = await stored(page, 'fen');
    await settled(page);
    // F5 is the program's (it must not reload the page), Tab must not move the focus.
    await page.evaluate(() => { window.notReloaded = true; });
    await page.keyboard.press('F5');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Escape');
    await settled(page);
    assert.strictEqual(await page.evaluate(() => window.notReloaded), true);
    assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'screen');
    const board = await picture(page, BOARD_WIDTH);

    // A second tab of the same page finds the game open and does not play.
    const second = await open(context, site.url);
    await second.waitForFunction(() => window.tarnolis.refused, { timeout: 10000 });
    assert.match(await second.$eval('#notice', (e) => e.textContent), /open in another tab/);
    assert.strictEqual(await second.evaluate(() => window.tarnolis.firstPicture), null);
    // Only the notice is shown there: no empty picture, no dead buttons or links.
    const shown = await second.evaluate(() => ['screen', 'keys', 'files'].map(
      (id) => getComputedStyle(document.getElementById(id)).display));
    assert.deepStrictEqual(shown, ['none', 'none', 'none']);
    await second.close();

    // A reload starts the same game again.
    await page.reload({ waitUntil: 'load' });
    await settled(page);
    assert.strictEqual(await picture(page, BOARD_WIDTH), board, 'the board after the reload');
    assert.strictEqual(await stored(page, 'fen'), position);
    assert.strictEqual(await stored(page, 'pgn'), game);
    assert.strictEqual(await page.evaluate(() => window.tarnolis.refused), false);

    // EN ends the program, and the page says that the game is kept.
    await page.focus('#screen');
    await ctrl(page, 'x');
    await page.waitForFunction(() => window.tarnolis.ended, { timeout: 10000 });
    await page.waitForFunction(() => /kept/.test(document.getElementById('notice').textContent), { timeout: 10000 });
    assert.strictEqual(await stored(page, 'pgn'), game);
    await context.close();
  });

  it('stays live while the computer thinks: a key stops the search, a closed tab loses no stored move', async () => {
    const context = await site.browser.createBrowserContext();
    let page = await open(context, site.url);
    await settled(page);
    // The deepest fixed level keeps the computer thinking for a long while
    // once the opening book has no answer (after 1. a3 and either of the
    // book's answers, 2. h3).
    await page.focus('#screen');
    await page.keyboard.press('F3');
    await settled(page);
    await typeLine(page, 'A9');
    await settled(page);
    await typeLine(page, 'a2a3');
    await waitForStored(page, 'pgn', (text) => /1\. a3 \S/.test(text), 30);
    await settled(page);
    await typeLine(page, 'h2h3');
    await waitForStored(page, 'pgn', (text) => /2\. h3/.test(text), 30);
    await sleep(1500);
    // The page answers at once while the search runs, and nothing is played yet.
    const asked = Date.now();
    await page.evaluate(() => 1);
    assert.ok(Date.now() - asked < 2000, 'the page took ' + (Date.now() - asked) + ' ms to answer');
    assert.match(await stored(page, 'pgn'), /2\. h3 \*/);
    // A key stops the search: the computer plays its best move so far (the
    // key is taken between root moves, which take well under a second this
    // early in the search; the whole search takes far longer).
    await page.keyboard.press('Space');
    await waitForStored(page, 'pgn', (text) => /2\. h3 [A-Za-z]/.test(text), 20);

    // A move stored while the computer thinks survives the tab (Black's two
    // moves can neither stand on f3 nor give check, so the knight's move is
    // legal whatever they were).
    await settled(page);
    await typeLine(page, 'g1f3');
    await waitForStored(page, 'pgn', (text) => /3\. Nf3/.test(text), 30);
    await sleep(1000);
    assert.match(await stored(page, 'pgn'), /3\. Nf3 \*/);
    await page.close();
    page = await open(context, site.url);
    await page.waitForFunction(() => window.tarnolis.firstPicture !== null, { timeout: 30000 });
    assert.match(await stored(page, 'pgn'), /3\. Nf3/);
    await page.close();
    await context.close();
  });

  it('scales by whole device pixels, and takes clicks on squares and the buttons as the window does', async () => {
    const context = await site.browser.createBrowserContext();
    const page = await open(context, site.url);
    await settled(page);
    const size = () => page.evaluate(() => {
      const canvas = document.getElementById('screen');
      return { width: canvas.getBoundingClientRect().width, ratio: window.devicePixelRatio,
               rendering: getComputedStyle(canvas).imageRendering };
    });
    // viewport, device pixel ratio -> device pixels per picture pixel (0: a
    // page narrower than the picture, which gets the page's width)
    const cases = [[800, 700, 1, 1], [1400, 1200, 1, 2], [800, 700, 2, 2], [700, 700, 1.5, 1], [400, 900, 1, 0],
                   [400, 900, 3, 0]];
    for (const [width, height, ratio, scale] of cases) {
      await page.setViewport({ width: width, height: height, deviceScaleFactor: ratio });
      await sleep(200);
      const shown = await size();
      const label = width + 'x' + height + '@' + ratio + ': ' + JSON.stringify(shown);
      assert.strictEqual(shown.rendering, 'pixelated', label);
      if (scale > 0) assert.ok(Math.abs(shown.width * shown.ratio - 640 * scale) < 0.5, label);
      else assert.ok(shown.width <= width && shown.width > 0.9 * width, label);
    }
    // Twice the picture's size: a click on e2 and one on e4 play the move.
    await page.setViewport({ width: 1400, height: 1200, deviceScaleFactor: 1 });
    await sleep(200);
    const box = await (await page.$('#screen')).boundingBox();
    assert.strictEqual(Math.round(box.width), 1280);
    await page.mouse.click(box.x + 236 * 2, box.y + 376 * 2);
    await sleep(300);
    await page.mouse.click(box.x + 236 * 2, box.y + 280 * 2);
    await waitForStored(page, 'pgn', (text) => /1\. e4/.test(text), 30);
    // The button F7 turns the board round, as the key does.
    await settled(page);
    const before = await picture(page);
    await page.click('#keys button[data-key="F7"]');
    await settled(page);
    assert.notStrictEqual(await picture(page), before);
    assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'screen');
    await context.close();
  });

  it('offers the game as PGN and the printed record for download', async () => {
    const context = site.browser.defaultBrowserContext();
    const page = await open(context, site.url);
    await settled(page);
    const downloads = fs.mkdtempSync(path.join(site.folder, 'downloads-'));
    const session = await site.browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    // F8 switches printing on; the move that follows is printed.
    await page.focus('#screen');
    await page.keyboard.press('F8');
    await settled(page);
    await typeLine(page, 'd2d4');
    await waitForStored(page, 'pgn', (text) => /1\. d4 [A-Za-z]/.test(text), 60);
    await settled(page);
    // The browser may show the file under its name before it has written
    // all of it: it counts as there once it has bytes that stay.
    const fetched = async (link, name) => {
      await page.click(link);
      const file = path.join(downloads, name);
      let last = -1;
      for (let waited = 0; waited < 10000; waited += 100) {
        const size = fs.existsSync(file) ? fs.statSync(file).size : -1;
        if (size > 0 && size === last) break;
        last = size;
        await sleep(100);
      }
      return fs.existsSync(file) ? fs.readFileSync(file, 'latin1') : '';
    };
    // The printed line reaches the browser's storage.
    const storedPrint = () => page.evaluate(() => window.tarnolis.runCommand(null).then((run) => {
      try {
        return run.FS.readFile('/tarnolis/tarnolis.prn', { encoding: 'utf8' });
      } catch (error) {
        return '';
      }
    }));
    let print = '';
    for (let waited = 0; waited < 10000 && !/d2-d4/i.test(print); waited += 250) {
      print = await storedPrint();
      if (!/d2-d4/i.test(print)) await sleep(250);
    }
    assert.match(print, /d2-d4/i, 'the stored printer file');
    const pgn = await fetched('#pgn', 'tarnolis.pgn');
    assert.strictEqual(pgn.trimEnd(), (await stored(page, 'pgn')).trimEnd());
    assert.match(pgn, /\[Result "\*"\][\s\S]*1\. d4 /);
    const printed = await fetched('#printed', 'tarnolis.prn');
    assert.strictEqual(printed, print);
    await page.close();
  });

  it('shows no error in the console', () => {
    assert.deepStrictEqual(consoleErrors, []);
  });
});
