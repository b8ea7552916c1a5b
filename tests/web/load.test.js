// A game from elsewhere in chromium: a PGN or FEN file, picked or dropped
// on the page, becomes the game through the program's own load; a file it
// refuses leaves the game as it was, with the program's reason.
'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');

const { siteAndBrowser, consoleErrors, open, settled, stored, waitForStored, typeLine } = require('./support.js');

// drop(page, name, text) drops a file with the text on the page, as a file
// dragged there from the desktop.
function drop(page, name, text) {
  return page.evaluate((fileName, contents) => {
    const carried = new DataTransfer();
    carried.items.add(new File([contents], fileName, { type: 'text/plain' }));
    const target = document.getElementById('screen');
    for (const type of ['dragenter', 'dragover', 'drop']) {
      target.dispatchEvent(new DragEvent(type, { dataTransfer: carried, bubbles: true, cancelable: true }));
    }
  }, name, text);
}

// loaded(page, start) waits for the load after the given count to finish
// and the game to be back; it gives the page's notice.
async function loaded(page, start) {
  await page.waitForFunction((before) => window.tarnolis.loads > before, { timeout: 20000 }, start);
  await settled(page);
  return page.$eval('#notice', (e) => e.textContent);
}

describe('loading a game', () => {
  const site = siteAndBrowser('tarnolis-load-');

  it('takes a PGN from the file picker and a FEN dropped on the page, and refuses a wrong move', async () => {
    const context = await site.browser.createBrowserContext();
    const page = await open(context, site.url);
    await settled(page);
    await typeLine(page, 'e2e4');
    await waitForStored(page, 'pgn', (text) => /1\. e4 [A-Za-z]/.test(text), 30);
    await settled(page);

    // A PGN from the file picker replaces the game; the game goes on from it.
    const pgnFile = path.join(site.folder, 'ruy lopez.pgn');
    fs.writeFileSync(pgnFile, '[Event "casual"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 *\n');
    await (await page.$('#load-file')).uploadFile(pgnFile);
    assert.match(await loaded(page, 0), /^ruy lopez\.pgn is the game now: the standard position and 5 half-moves\.$/);
    assert.match(await stored(page, 'pgn'), /\n1\. e4 e5 2\. Nf3 Nc6 3\. Bb5 \*$/);
    assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'screen');
    await typeLine(page, 'a7a6');
    await waitForStored(page, 'pgn', (text) => /3\. Bb5 a6 4\. [A-Za-z]/.test(text), 30);
    await settled(page);

    // A move the rules refuse: the program's reason, and the game as it was.
    const before = await stored(page, 'pgn');
    await drop(page, 'wrong.pgn', '1. e4 e5 2. Qxh7 *\n');
    assert.strictEqual(await loaded(page, 1), 'wrong.pgn was not loaded: move 2: Qxh7 is not legal. The game is as it was.');
    assert.strictEqual(await stored(page, 'pgn'), before);

    // A FEN dropped on the page; the game goes on from its position.
    await drop(page, 'ending.fen', '8/8/8/4k3/8/8/4P3/4K3 w - - 0 1\n');
    assert.match(await loaded(page, 2), /^ending\.fen is the game now: a set-up position and 0 half-moves\.$/);
    assert.match(await stored(page, 'fen'), /^8\/8\/8\/4k3\/8\/8\/4P3\/4K3 w - - 0 1$/);
    await typeLine(page, 'e2e4');
    await waitForStored(page, 'pgn', (text) => /\[FEN "8\/8\/8\/4k3\/8\/8\/4P3\/4K3 w - - 0 1"\][\s\S]*1\. e4/.test(text), 30);
    await context.close();
  });

  it('shows no error in the console', () => {
    assert.deepStrictEqual(consoleErrors, []);
  });
});
