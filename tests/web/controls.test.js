// The page's own controls in chromium: the links and buttons around the
// picture leave the keys to the program, and the device's keyboard of a
// phone answers every question the program asks.
'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');

const { execFileSync } = require('node:child_process');

const { siteAndBrowser, PROGRAM, sleep, consoleErrors, open, watch, settled, waitForStored, storedSetting,
        typeLine } = require('./support.js');

// typeKeys(page, text) types the text and Enter wherever the focus is.
async function typeKeys(page, text) {
  for (const c of text) await page.keyboard.press(c);
  await page.keyboard.press('Enter');
}

describe('the page around the program', () => {
  const site = siteAndBrowser('tarnolis-controls-');

  it('gives the keys to the program again after a click on any link or button', async () => {
    const context = await site.browser.createBrowserContext();
    const cdp = await site.browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'deny', browserContextId: context.id });
    const page = await open(context, site.url);
    await settled(page);
    // MZ: the player plays both sides (mode Analysis), so every move below is the game's.
    await typeLine(page, 'MZ');
    await settled(page);
    // control clicked, the move typed after it, the move as the stored game shows it
    const cases = [
      ['#pgn', 'e2e4', /1\. e4 \*/],
      ['#printed', 'e7e5', /1\. e4 e5 \*/],
      ['#load', 'g1f3', /2\. Nf3 \*/],
      ['#keys button[data-key="F7"]', 'b8c6', /2\. Nf3 Nc6 \*/],
      ['#keyboard-button', 'f1c4', /3\. Bc4 \*/],
    ];
    for (const [control, move, played] of cases) {
      if (control === '#load') {
        // The file picker opens and is closed again without a file.
        const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 5000 }), page.click(control)]);
        await chooser.cancel();
      } else {
        await page.click(control);
      }
      await settled(page);
      await typeKeys(page, move);
      await waitForStored(page, 'pgn', (text) => played.test(text), 20);
      await settled(page);
    }
    assert.match(await page.$eval('#notice', (e) => e.textContent), /Nothing has been printed yet/);
    await context.close();
  });

  it('forgives a stray click, lets a chosen piece go, and plays a dragged piece', async () => {
    const context = await site.browser.createBrowserContext();
    const page = await open(context, site.url);
    await settled(page);
    const box = await (await page.$('#screen')).boundingBox();
    // at(square) is the page's point of the square's centre.
    const at = (square) => {
      const file = square.charCodeAt(0) - 96;
      const rank = Number(square[1]);
      return [box.x + (48 * file - 4) * box.width / 640, box.y + (472 - 48 * rank) * box.height / 480];
    };
    const click = async (square) => {
      await page.mouse.click(...at(square));
      await settled(page);
    };
    // the squares clicked (a pair joined by '>' is a drag) -> the first move played
    const cases = [[['e4', 'e2', 'e4'], /\n1\. e4 [A-Za-z]/], [['e2', 'e2', 'd2', 'd4'], /\n1\. d4 [A-Za-z]/],
                   [['d2>d4'], /\n1\. d4 [A-Za-z]/]];
    for (const [squares, played] of cases) {
      for (const square of squares) {
        if (!square.includes('>')) {
          await click(square);
          continue;
        }
        const [from, to] = square.split('>');
        await page.mouse.move(...at(from));
        await page.mouse.down();
        await page.mouse.move(...at(to), { steps: 5 });
        await page.mouse.up();
      }
      await waitForStored(page, 'pgn', (text) => played.test(text), 30);
      assert.strictEqual(await page.evaluate(() => window.tarnolis.tones), 0, squares.join(' ') + ': no error signal');
      await settled(page);
      await typeLine(page, 'AN');  // a new game for the next case
      await waitForStored(page, 'pgn', (text) => /\n\*$/.test(text), 10);
      await settled(page);
    }
    await context.close();
  });

  it('takes every answer from the device\'s own keyboard on a touch screen, and a finger\'s drag', async () => {
    const context = await site.browser.createBrowserContext();
    const page = await context.newPage();
    watch(page);
    await page.emulate({ viewport: { width: 400, height: 860, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
                         userAgent: (await site.browser.userAgent()) + ' Mobile' });
    await page.goto(site.url, { waitUntil: 'load' });
    await settled(page);
    const field = await page.$('#keyboard');
    const box = await field.boundingBox();
    const canvas = await (await page.$('#screen')).boundingBox();
    assert.ok(box.y >= canvas.y + canvas.height, 'the field is off the picture: ' + JSON.stringify(box));
    // A phone's keyboard inserts text without key events (as the DevTools
    // protocol's insertText does); Backspace and Enter come as keys.
    const cdp = await page.createCDPSession();
    const insert = async (text) => {
      await cdp.send('Input.insertText', { text: text });
      await sleep(100);
    };
    const keyboardUp = async () => {
      await page.tap('#keyboard-button');
      assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'keyboard');
    };

    // E7E8 answered with a knight, in each language's letter (English N,
    // then ^J: Czech J, then ^J: German S), in a position loaded for it.
    const fen = path.join(site.folder, 'promotion.fen');
    fs.writeFileSync(fen, 'k7/4P3/8/8/8/8/P7/K7 w - - 0 1\n');
    for (const letter of ['n', 'j', 's']) {
      const loads = await page.evaluate(() => window.tarnolis.loads);
      await (await page.$('#load-file')).uploadFile(fen);
      await page.waitForFunction((before) => window.tarnolis.loads > before, { timeout: 20000 }, loads);
      assert.match(await page.$eval('#notice', (e) => e.textContent), /is the game now/);
      await settled(page);
      await keyboardUp();
      await insert('e7e8');
      await page.keyboard.press('Enter');
      await settled(page);
      await insert(letter);
      await waitForStored(page, 'pgn', (text) => /1\. e8=N [A-Za-z]/.test(text), 20);
      await settled(page);
      await page.tap('#keys button[data-key="j"]');  // the next language
      await settled(page);
    }
    // TI, and the level question answered B6, corrected to B5 (in German by
    // now): the level stored is the one the native program stores for the
    // same keys.
    await keyboardUp();
    await insert('t');
    await insert('i');
    await page.keyboard.press('Enter');
    await settled(page);
    await insert('B6');
    await page.keyboard.press('Backspace');
    await insert('5');
    await page.keyboard.press('Enter');
    await settled(page);
    const keys = path.join(site.folder, 'level.keys');
    fs.writeFileSync(keys, 'TI<Enter><wait>B5<Enter><wait>\n');
    execFileSync(PROGRAM, ['--headless', '--keys', keys], { cwd: site.folder, stdio: 'ignore' });
    const nativeLevel = fs.readFileSync(path.join(site.folder, 'tarnolis.ini')).readInt16LE(2 * (4 - 1));
    assert.strictEqual(await storedSetting(page, 4), nativeLevel, 'the level record');

    // A finger drags a pawn from d2 to d4 in a new game.
    await keyboardUp();
    await insert('an');
    await page.keyboard.press('Enter');
    await waitForStored(page, 'pgn', (text) => /\n\*$/.test(text), 10);
    await settled(page);
    const scale = canvas.width / 640;
    const at = (file, rank) => [canvas.x + (48 * file - 4) * scale, canvas.y + (472 - 48 * rank) * scale];
    await page.touchscreen.touchStart(...at(4, 2));
    await page.touchscreen.touchMove(...at(4, 3));
    await page.touchscreen.touchMove(...at(4, 4));
    await page.touchscreen.touchEnd();
    await waitForStored(page, 'pgn', (text) => /\n1\. d4 /.test(text), 20);

    await context.close();
  });

  it('shows no error in the console', () => {
    assert.deepStrictEqual(consoleErrors, []);
  });
});
