// The browser build in headless Chromium, as a player on a phone would use it: serves build-web/
// on 127.0.0.1, taps through the menus into the first level with touches, and checks what the
// game logs on the way, that the level is drawn, and that the choices made (the settings store)
// are still there after the page is reloaded; then playtest scripts on the test page (./web --test
// makes it), which must report all their checks passed.
//   node tools/web/browser_test.js BUILD_DIR      (./web --test runs it)
// Prints one line per check and exits non-zero when one fails.
'use strict';
const fs = require('fs');
const path = require('path');
const { serve, launch, openPage, until, started, intoLevel } = require('./page_driver');

const root = path.resolve(process.argv[2] || 'build-web');

// The level set up, a dialog's round trip, the forms changed.
const SCRIPTS = ['gameplay/level_setup.script', 'frontend/pause.script', 'gameplay/transformations.script'];

let failures = 0, passes = 0;
function check(ok, what, detail) {
  if (ok) passes++;
  else failures++;
  console.log((ok ? 'ok      ' : 'FAILED  ') + what + (detail && !ok ? ': ' + detail : ''));
  return ok;
}

async function main() {
  const server = await serve(root);
  const url = 'http://127.0.0.1:' + server.address().port + '/';
  const browser = await launch();
  const timer = setTimeout(() => { console.log('FAILED  the test ran out of time'); process.exit(1); }, 240000);
  try {
    const page = await openPage(browser, { hasTouch: true, isMobile: true });
    const readSettings = () => page.evaluate(() => {
      try { return FS.readFile('/libsdl/morphbot/settings.json', { encoding: 'utf8' }); } catch (e) { return null; }
    });

    await page.goto(url);
    await started(page);
    check(await page.evaluate(() => !!Module.morphbotNavigation), 'the navigation library loaded in the page');
    if (!await intoLevel(page, check)) throw new Error('the way into the level broke off');
    await page.waitForTimeout(3000);

    // The level is drawn: a small copy of the page's screenshot has many colours, not one.
    const shot = await page.screenshot({ path: path.join(root, 'browser-test-level.png') });
    const colours = await page.evaluate(async png => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + png;
      await image.decode();
      const small = document.createElement('canvas');
      small.width = 64;
      small.height = 36;
      const g = small.getContext('2d');
      g.drawImage(image, 0, 0, 64, 36);
      const px = g.getImageData(0, 0, 64, 36).data;
      const seen = new Set();
      for (let i = 0; i < px.length; i += 4) seen.add((px[i] >> 4) << 8 | (px[i + 1] >> 4) << 4 | px[i + 2] >> 4);
      return seen.size;
    }, shot.toString('base64'));
    check(colours > 12, 'the level is drawn (' + colours + ' colours in a 64x36 copy of the screenshot)');

    // A phone turned to portrait: the canvas follows the page, at the page's size.
    await page.setViewportSize({ width: 720, height: 1280 });
    await page.waitForTimeout(1500);
    const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    check(size[0] === 720 && size[1] === 1280, 'the canvas follows a turn to portrait', 'canvas ' + size.join('x'));
    await page.setViewportSize({ width: 1280, height: 720 });

    const before = await readSettings();
    check(before && /"Robot"/.test(before) && /"Tank1"/.test(before), 'the choices are in the settings store', before);
    await page.waitForFunction(() => (Module.morphbotPersisted || 0) > 0, null, { timeout: 10000 }).catch(() => {});
    check(await page.evaluate(() => (Module.morphbotPersisted || 0) > 0), 'the data folder was copied to IndexedDB');

    page.lines = [];
    await page.reload();
    await started(page);
    const after = await readSettings();
    check(after === before, 'the settings store survives a reload', 'after: ' + after);
    check(page.errors.length === 0, 'no errors in the page', page.errors.join(' | '));

    // Playtest scripts on the test page, headless in the browser: each reports its checks as a
    // desktop run does, and all of them must pass.
    if (fs.existsSync(path.join(root, 'test.html'))) {
      for (const script of SCRIPTS) {
        page.lines = [];
        await page.goto(url + 'test.html?script=' + script);
        const done = await until(page, /^\d+ passed, \d+ failed$/, 120000);
        const result = page.lines.find(l => /^\d+ passed, \d+ failed$/.test(l)) || 'no result line';
        const faults = page.lines.filter(l => / (FAIL|ERROR) /.test(l)).slice(0, 5).join(' | ');
        check(done && / 0 failed$/.test(result) && !/^0 passed/.test(result), 'script ' + script + ': ' + result, faults);
      }
    }
  } finally {
    clearTimeout(timer);
    await browser.close();
    server.close();
  }
  console.log(passes + ' passed, ' + failures + ' failed');
  process.exit(failures ? 1 : 0);
}

main().catch(e => { console.log('FAILED  ' + (e && e.stack || e)); process.exit(1); });
