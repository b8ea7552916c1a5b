// What the page's tests and the figures script share: the site's web
// server, Debian's chromium started headless, and the steps of a player:
// opening the page, waiting for the program to settle, typing, and reading
// the game the browser keeps.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { serve } = require(path.join(__dirname, '..', '..', 'tools', 'web_server.js'));

const SITE = path.resolve(process.env.TARNOLIS_SITE || 'build-web/site');
const PROGRAM = path.resolve(process.env.TARNOLIS || 'build/tarnolis');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// launch() starts the browser (CHROMIUM, else /usr/bin/chromium) headless;
// as root chromium cannot use its sandbox, so it goes without.
function launch() {
  const args = ['--mute-audio'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args: args });
}

// The pages' consoles: every error any page shows is kept here.
const consoleErrors = [];

// open(context, url) opens the page in a new tab of the browser context.
async function open(context, url) {
  const page = await context.newPage();
  watch(page);
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

// watch(page) keeps the errors of the page's console.
function watch(page) {
  page.on('console', (message) => {
    if (message.type() === 'error') consoleErrors.push(message.text());
  });
  page.on('pageerror', (error) => consoleErrors.push(String(error)));
}

// picture(page, width) is a digest of the canvas's pixels (of its left
// part when a width is given).
function picture(page, width) {
  return page.evaluate((columns) => {
    const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, columns, 480).data;
    let hash = 0;
    for (let i = 0; i < data.length; i += 4) hash = (Math.imul(hash, 31) + (data[i] << 16 | data[i + 1] << 8 | data[i + 2])) | 0;
    return hash;
  }, width || 640);
}

// settled(page) waits until the program shows a picture that stays the
// same for a while (it waits for a key then).
async function settled(page) {
  await page.waitForFunction(() => window.tarnolis.firstPicture !== null, { timeout: 30000 });
  let last = await picture(page);
  for (let tries = 0; tries < 100; ++tries) {
    await sleep(400);
    const now = await picture(page);
    if (now === last) return now;
    last = now;
  }
  throw new Error('the picture never settles');
}

// stored(page, command) runs "tarnolis pgn" or "tarnolis fen" in the page on
// the files the browser keeps.
function stored(page, command) {
  return page.evaluate((args) => window.tarnolis.runCommand(args).then((r) => r.output.join('\n')), [command]);
}

// waitForStored(page, command, test, seconds) asks until the stored game
// passes the test.
async function waitForStored(page, command, test, seconds) {
  let text = '';
  for (let waited = 0; waited < seconds * 1000; waited += 250) {
    text = await stored(page, command);
    if (test(text)) return text;
    await sleep(250);
  }
  throw new Error('the stored game never showed it; last:\n' + text);
}

// storedSetting(page, record) is a record of the settings file the
// browser keeps (tarnolis.ini, 16-bit records from 1).
function storedSetting(page, record) {
  return page.evaluate((n) => window.tarnolis.runCommand(null).then((run) => {
    const bytes = run.FS.readFile('/tarnolis/tarnolis.ini');
    return new DataView(bytes.buffer, bytes.byteOffset, bytes.length).getInt16(2 * (n - 1), true);
  }), record);
}

// typeLine(page, text) types the text and Enter on the picture.
async function typeLine(page, text) {
  await page.focus('#screen');
  for (const c of text) await page.keyboard.press(c);
  await page.keyboard.press('Enter');
}

// ctrl(page, letter) presses Ctrl and the letter.
async function ctrl(page, letter) {
  await page.keyboard.down('Control');
  await page.keyboard.press(letter);
  await page.keyboard.up('Control');
}

// siteAndBrowser(prefix) serves the site and starts the browser before the
// tests of the suite it is called in, with a scratch folder named from the
// prefix when one is given, and takes them all down after the suite; what
// it gives holds server, url, browser and folder once the tests run.
function siteAndBrowser(prefix) {
  const { before, after } = require('node:test');
  const site = {};
  before(async () => {
    ({ server: site.server, url: site.url } = await serve(SITE));
    site.browser = await launch();
    if (prefix) site.folder = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  });
  after(async () => {
    if (site.browser) await site.browser.close();
    if (site.server) site.server.close();
    if (site.folder) fs.rmSync(site.folder, { recursive: true, force: true });
  });
  return site;
}

module.exports = { SITE, PROGRAM, sleep, serve, launch, siteAndBrowser, consoleErrors, open, watch, picture, settled, stored,
                   waitForStored, storedSetting, typeLine, ctrl };
