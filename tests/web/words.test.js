// The page's words in chromium: the first steps in the reader's language.
'use strict';

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert');

const { SITE, serve, launch, consoleErrors, watch } = require('./support.js');

describe('the words of the page', () => {
  let server;
  let browser;
  let url;

  before(async () => {
    ({ server, url } = await serve(SITE));
    browser = await launch();
  });

  after(async () => {
    if (browser) await browser.close();
    if (server) server.close();
  });

  it('shows the first steps in Czech or German where the browser speaks it, else in English', async () => {
    // the browser's language -> the first steps' language and a word of them
    const cases = [['cs-CZ', 'cs', /První kroky/], ['de-AT', 'de', /Erste Schritte/], ['de', 'de', /Erste Schritte/],
                   ['en-GB', 'en', /First steps/], ['fr-FR', 'en', /First steps/]];
    for (const [language, shown, heading] of cases) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      watch(page);
      await page.evaluateOnNewDocument((name) => {
        Object.defineProperty(navigator, 'language', { get: () => name });
      }, language);
      await page.goto(url, { waitUntil: 'load' });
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

  it('shows no error in the console', () => {
    assert.deepStrictEqual(consoleErrors, []);
  });
});
