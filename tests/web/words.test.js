// The page's words in chromium: the first steps in the reader's language,
// and the program's texts for screen readers.
'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert');

const { siteAndBrowser, consoleErrors, open, watch, settled, waitForStored, typeLine } = require('./support.js');

// spokenTexts(page) lists the texts of chromium's accessibility tree (what
// a screen reader is given), in the tree's order.
async function spokenTexts(page) {
  const texts = [];
  const walk = (node) => {
    if (node.name && node.role === 'StaticText') texts.push(node.name);
    for (const child of node.children || []) walk(child);
  };
  walk(await page.accessibility.snapshot({ interestingOnly: false }));
  return texts;
}

describe('the words of the page', () => {
  const site = siteAndBrowser();

  it('shows the first steps in Czech or German where the browser speaks it, else in English', async () => {
    // the browser's language -> the first steps' language and a word of them
    const cases = [['cs-CZ', 'cs', /První kroky/], ['de-AT', 'de', /Erste Schritte/], ['de', 'de', /Erste Schritte/],
                   ['en-GB', 'en', /First steps/], ['fr-FR', 'en', /First steps/]];
    for (const [language, shown, heading] of cases) {
      const context = await site.browser.createBrowserContext();
      const page = await context.newPage();
      watch(page);
      await page.evaluateOnNewDocument((name) => {
        Object.defineProperty(navigator, 'language', { get: () => name });
      }, language);
      await page.goto(site.url, { waitUntil: 'load' });
      const visible = await page.$$eval('#first-steps > [lang]', (parts) =>
        parts.filter((part) => part.offsetHeight > 0).map((part) => [part.lang, part.innerText]));
      assert.strictEqual(visible.length, 1, language);
      assert.strictEqual(visible[0][0], shown, language);
      assert.match(visible[0][1], heading, language);
      // Every version names the ways to move and the commands.
      for (const word of ['E2E4', 'F1', 'F2', 'AN', 'SP', 'abc 123', 'The game as PGN', 'The printed record',
                          'Load a game']) {
        assert.ok(visible[0][1].includes(word), language + ': ' + word);
      }
      await context.close();
    }
  });

  it('gives screen readers the computer\'s answer and a help page as text, in a live region', async () => {
    const context = await site.browser.createBrowserContext();
    const page = await open(context, site.url);
    await settled(page);
    assert.strictEqual(await page.$eval('#screen-text', (e) => e.getAttribute('aria-live')), 'polite');
    await typeLine(page, 'e2e4');
    await waitForStored(page, 'pgn', (text) => /1\. e4 [A-Za-z]/.test(text), 30);
    await settled(page);
    let texts = await spokenTexts(page);
    const answer = texts.find((t) => /^My move is: [a-h][1-8]-[a-h][1-8]$/.test(t));
    assert.ok(answer, 'the answer among ' + JSON.stringify(texts));
    assert.ok(texts.includes('1. e2-e4 ' + answer.slice(-5)), 'the move list');
    assert.ok(texts.includes('Move/command:'), 'the prompt');
    // F1's help page, each of its lines as text.
    await page.keyboard.press('F1');
    await settled(page);
    texts = await spokenTexts(page);
    for (const line of ['F1 F2 help pages', 'F3 F4 TI level, PB setup', 'BR BE moves, evaluation']) {
      assert.ok(texts.includes(line), line + ' among ' + JSON.stringify(texts));
    }
    await context.close();
  });

  it('shows no error in the console', () => {
    assert.deepStrictEqual(consoleErrors, []);
  });
});
