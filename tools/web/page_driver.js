// What the browser test and benchmark share: the build folder served on 127.0.0.1, headless
// Chromium with software WebGL2, and a player's way through the menus into the first level.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const cache = process.env.MB_WEB_CACHE || path.join(process.env.HOME, '.cache', 'morphbot-web');
const { chromium } = require(path.join(cache, 'npm', 'node_modules', 'playwright-core'));

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// Only files of the build folder, by their plain names, on a port of the system's choosing.
function serve(root) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(root, name);
    if (name.includes('..') || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function launch() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
}

// A page that keeps the game's console lines (page.lines, emptied by hand) and its errors.
async function openPage(browser, options) {
  const context = await browser.newContext(Object.assign({ viewport: { width: 1280, height: 720 } }, options));
  const page = await context.newPage();
  page.lines = [];
  page.errors = [];
  page.on('console', m => page.lines.push(m.text()));
  page.on('pageerror', e => page.errors.push(String(e)));
  return page;
}

// Waits for a console line matching `pattern`, tapping (x, y) every two seconds meanwhile when
// given (a tap that comes while a screen is still loading is not lost that way).
async function until(page, pattern, timeout, tap) {
  const end = Date.now() + timeout;
  for (let next = 0; Date.now() < end; await page.waitForTimeout(100)) {
    if (page.lines.some(l => pattern.test(l))) return true;
    if (tap && Date.now() >= next) {
      await page.touchscreen.tap(tap[0], tap[1]);
      next = Date.now() + 2000;
    }
  }
  return false;
}

function started(page) {
  return page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun, null, { timeout: 60000 });
}

// From the main menu to the first level's briefing, on a 1280x720 touch screen: each step
// with what it taps and the line the game logs when the tap took (lines on standard error:
// the analytics lines stay off it). `report(ok, what, detail)`
// hears of each; false as soon as one did not come.
const WAY_IN = [
  ['main menu: Play tapped', /^level  Play/, [226, 280], 60000],
  ['player selection: Play tapped', /^level  Player/, [640, 632], 60000],
  ['mode selection: the first mode tapped', /^Open Tanks1 Level/, [387, 390], 30000],
  ['level grid: level 1 tapped, the level loading', /^Pro :0/, [313, 387], 30000],
];
// Then the level scene, once its loading bar is through: the page says which scene is up.
const LEVEL = 'Wix03GamePlay';
async function intoLevel(page, report) {
  for (const [what, line, tap, timeout] of WAY_IN) {
    page.lines = [];  // each step's line comes after its own tap
    const ok = await until(page, line, timeout, tap);
    report(ok, what, page.lines.slice(-5).join(' | '));
    if (!ok) return false;
  }
  const level = await page.waitForFunction(name => document.body.dataset.scene === name, LEVEL, { timeout: 60000 })
                    .then(() => true, () => false);
  report(level, 'the level scene is up', 'the page shows ' + await page.evaluate(() => document.body.dataset.scene));
  return level;
}

module.exports = { serve, launch, openPage, until, started, intoLevel };
