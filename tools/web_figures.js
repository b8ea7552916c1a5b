// web_figures.js [--bench] [SITE] [PROGRAM]: the figures of the web page, measured
// in Debian's chromium (headless): what the page loads, the time to its
// first picture, the benchmark's speed in the page against the native
// program, the CPU an idle page uses, and the longest time the page waits
// for its turn while the computer searches. A report, not a test: run it
// after make web (and the native build), with tests/web's packages
// installed: make web-figures builds and installs all it needs and runs
// it; run alone, it names what is missing. With --bench only the
// benchmark's lines are printed (tools/speed.sh compares two pages by them).
'use strict';

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const BENCH_ONLY = process.argv[2] === '--bench';
const ARGS = process.argv.slice(BENCH_ONLY ? 3 : 2);
const SITE = path.resolve(ARGS[0] || 'build-web/site');
const PROGRAM = path.resolve(ARGS[1] || 'build/tarnolis');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const TESTS = path.join(__dirname, '..', 'tests', 'web');

// missing() names the first thing the figures need that is not there, and
// how it comes; null when all is there.
function missing() {
  if (!fs.existsSync(path.join(SITE, 'index.html'))) return SITE + ' holds no page: make web builds it';
  if (!fs.existsSync(PROGRAM)) return PROGRAM + ' is missing: make build builds the native program';
  if (!fs.existsSync(CHROMIUM)) return CHROMIUM + ' is missing: sh tools/deps.sh --web-test installs chromium';
  try {
    require.resolve('puppeteer-core', { paths: [TESTS] });
  } catch (error) {
    return 'puppeteer-core is missing: make web-figures installs it (or cd tests/web && ' +
           'PUPPETEER_SKIP_DOWNLOAD=1 npm ci)';
  }
  return null;
}

const lack = missing();
if (lack) {
  console.error('web_figures.js: ' + lack);
  process.exit(1);
}
const { serve, launch } = require('../tests/web/support.js');

const LOADS = 5;            // fresh starts timed
const IDLE_SECONDS = 10;    // how long the idle page is watched

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Step 1. What the page loads: every file of the site, as stored and gzipped.
function sizes() {
  let raw = 0;
  let packed = 0;
  for (const name of fs.readdirSync(SITE).sort()) {
    const data = fs.readFileSync(path.join(SITE, name));
    const gz = zlib.gzipSync(data, { level: 9 }).length;
    raw += data.length;
    packed += gz;
    console.log('  ' + name.padEnd(16) + String(data.length).padStart(9) + ' bytes, gzipped ' + gz);
  }
  console.log('  ' + 'all'.padEnd(16) + String(raw).padStart(9) + ' bytes, gzipped ' + packed);
}

async function idle(page) {
  await page.waitForFunction(() => window.tarnolis.firstPicture !== null, { timeout: 30000 });
  await sleep(1500);
}

async function typeLine(page, text) {
  await page.focus('#screen');
  for (const c of text) await page.keyboard.press(c);
  await page.keyboard.press('Enter');
  await sleep(800);
}

async function main() {
  if (!BENCH_ONLY) {
    console.log('what the page loads (' + SITE + '):');
    sizes();
  }
  const { server, url } = await serve(SITE);
  const browser = await launch();
  try {
    if (!BENCH_ONLY) await loadTimes(browser, url);
    await benchAndSearch(browser, url);
  } finally {
    await browser.close();
    server.close();
  }
}

async function loadTimes(browser, url) {
  // Step 2. The time to the first picture of the board: a first visit
  // (empty storage, empty cache) and the return to the page (a reload,
  // once a service worker that the page registers keeps the site), a
  // server on this machine.
  const first = [];
  const again = [];
  let kept = 0;
  const pictureTime = (page) => page.waitForFunction(() => window.tarnolis.firstPicture !== null, { timeout: 30000 })
    .then(() => page.evaluate(() => window.tarnolis.firstPicture));
  // keeping(page) waits up to 10 s for the page's service worker to take
  // the page over; false when the page registers none within 2 s.
  const keeping = (page) => page.evaluate(async () => {
    if (!navigator.serviceWorker) return false;
    for (let waited = 0; waited < 10000; waited += 50) {
      if (navigator.serviceWorker.controller) return true;
      if (waited > 2000 && !(await navigator.serviceWorker.getRegistration())) return false;
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    return false;
  });
  for (let n = 0; n < LOADS; ++n) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(url, { waitUntil: 'load' });
    first.push(await pictureTime(page));
    await sleep(500);
    if (await keeping(page)) ++kept;
    await page.reload({ waitUntil: 'load' });
    again.push(await pictureTime(page));
    await context.close();
  }
  const list = (values) => values.map((t) => t.toFixed(0)).join(', ');
  console.log('first picture, first visit: median ' + median(first).toFixed(0) + ' ms after the page starts loading (' +
              list(first) + ')');
  console.log('first picture, a return:    median ' + median(again).toFixed(0) + ' ms (' + list(again) + '), ' +
              (kept === LOADS ? 'the site kept by its service worker' : kept + ' of ' + LOADS +
               ' returns with the site kept by a service worker'));
}

async function benchAndSearch(browser, url) {
  // Step 3. The benchmark in the page and natively.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(url, { waitUntil: 'load' });
  await idle(page);
  const inPage = await page.evaluate(() => window.tarnolis.runCommand(['bench']).then((r) => r.output.pop()));
  const native = execFileSync(PROGRAM, ['bench']).toString().trim().split('\n').pop();
  const nps = (line) => Number((/nps (\d+)/.exec(line) || [])[1]);
  console.log('bench in the page: ' + inPage);
  console.log('bench natively:    ' + native);
  console.log('page / native: ' + (nps(inPage) / nps(native)).toFixed(2));
  if (BENCH_ONLY) {
    await context.close();
    return;
  }

  // Step 4. The CPU of the idle page: its main thread's busy time over a while.
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const busy = async () => {
    const { metrics } = await session.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'TaskDuration').value;
  };
  const start = await busy();
  await sleep(IDLE_SECONDS * 1000);
  const used = (await busy()) - start;
  console.log('idle page: ' + (100 * used / IDLE_SECONDS).toFixed(2) + ' % of one core (' +
              (used * 1000).toFixed(0) + ' ms busy in ' + IDLE_SECONDS + ' s)');

  // Step 5. The page's turns while the computer searches (level A9, out of
  // the opening book after 1. a3, its book answer, 2. h3): the longest time a timer of
  // the page waits beyond its due time.
  await page.focus('#screen');
  await page.keyboard.press('F3');
  await sleep(800);
  await typeLine(page, 'A9');
  await typeLine(page, 'a2a3');
  await sleep(1000);
  await typeLine(page, 'h2h3');
  await page.evaluate(() => { window.tarnolis.longestRun = 0; });
  const late = await page.evaluate(() => new Promise((resolve) => {
    let last = performance.now();
    let longest = 0;
    const timer = setInterval(() => {
      const now = performance.now();
      longest = Math.max(longest, now - last);
      last = now;
    }, 5);
    setTimeout(() => { clearInterval(timer); resolve(longest); }, 5000);
  }));
  const run = await page.evaluate(() => window.tarnolis.longestRun);
  console.log('while searching for 5 s: the program ran at most ' + run.toFixed(1) + ' ms without giving the page a turn;');
  console.log('  a timer of the page due every 5 ms waited at most ' + late.toFixed(1) + ' ms');
  const pressed = Date.now();
  await page.keyboard.press('Space');
  const answered = () => page.evaluate(() => window.tarnolis.runCommand(['pgn'])
    .then((r) => /2\. h3 [A-Za-z]/.test(r.output.join(' '))));
  while (!(await answered()) && Date.now() - pressed < 60000) await sleep(50);
  console.log('a key then stopped the search (the answer stored ' + (Date.now() - pressed) + ' ms after it)');
  await context.close();
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
