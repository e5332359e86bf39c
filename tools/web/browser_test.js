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

// The first level played by touch on the test page (the game as a player has it, on a data
// folder in memory), asking the game through its console what the touches did: the stick and
// the fire button held at once, then the page hidden, which pauses the level.
async function playByTouch(page, url) {
  page.lines = [];
  await page.goto(url + 'test.html?play');
  await started(page);
  if (!await intoLevel(page, (ok, what, detail) => ok || check(false, 'test page: ' + what, detail))) return;
  const ask = line => page.evaluate(l => Module.morphbotConsole(l), line);
  // Where the player's current form stands (the robot walks into the first level's tutorial
  // pickup some 13 m ahead, which turns it into the bike in its place); null with the console's
  // answer kept when it is not a position.
  let answer = '';
  const position = async () => {
    answer = await ask('print @controls:Zeb888RoboTransformControler.current_obj.position');
    const numbers = answer.match(/-?[\d.]+(e-?\d+)?/g);
    return numbers && numbers.length === 3 ? numbers.map(Number) : null;
  };
  let playing = false;
  for (let i = 0; i < 20 && !playing; i++) {
    await page.touchscreen.tap(640, 552);  // the briefing's Start
    await page.waitForTimeout(1000);
    playing = await ask('expect startmission.again == false') === '';
  }
  if (!check(playing, 'test page: the briefing started by touch')) return;
  // The sticks come once the mission's statement has been shown for a while.
  let sticks = false;
  for (let i = 0; i < 100 && !sticks; i++, await page.waitForTimeout(100))
    sticks = await ask('expect /HUD/GameControls/playerjoystick.activeInHierarchy == true') === '';

  // Touches as a phone sends them: a start or move lists every finger on the screen, an end the
  // fingers lifted.
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const stick = { id: 1, x: 140, y: 580 }, pushed = { id: 1, x: 140, y: 490 }, fire = { id: 2, x: 970, y: 623 };
  const from = await position(), before = answer;
  await ask('sounds clear');
  await touch('touchStart', [stick]);
  await page.waitForTimeout(100);
  await touch('touchMove', [pushed]);
  await page.waitForTimeout(500);
  await touch('touchStart', [pushed, fire]);
  await page.waitForTimeout(150);
  await touch('touchEnd', [fire]);  // the fire button let go (its click), the stick still held
  await page.waitForTimeout(100);
  // The launch sound says the rocket went (the rocket itself may have hit something by now,
  // however slowly the page answers).
  const rocket = await ask('expect sound rocket_launch 1');
  const held = await ask('expect /HUD/GameControls/playerjoystick:Joystick.isTouched == true');
  const to = await position();
  await touch('touchEnd', []);
  const moved = from && to ? Math.hypot(to[0] - from[0], to[2] - from[2]) : 0;
  check(rocket === '' && held === '' && moved > 1,
        'two fingers at once: the stick walks the robot (' + moved.toFixed(1) + ' m) while the fire button fires',
        [rocket, held, 'from ' + before + ' to ' + answer].join(' | '));

  // The page hidden (a tab put in the background): SDL says the window is hidden, the level
  // pauses as with its pause button, and stays paused when the page shows again.
  const show = hidden => page.evaluate(h => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await show(true);
  await page.waitForTimeout(300);
  const paused = await ask('expect /Dialogs/PauseDialog.activeInHierarchy == true');
  const stopped = await ask('expect Time.timeScale == 0');
  await show(false);
  await page.waitForTimeout(300);
  const still = await ask('expect /Dialogs/PauseDialog.activeInHierarchy == true');
  check(paused === '' && stopped === '' && still === '', 'the page hidden pauses the level, which stays paused when it shows',
        [paused, stopped, still].join(' | '));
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

    if (fs.existsSync(path.join(root, 'test.html'))) await playByTouch(page, url);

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
