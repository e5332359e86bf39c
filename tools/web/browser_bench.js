// The level's simulation time per frame in headless Chromium beside the same on the desktop:
// the level scene run for 11 s and for 1 s of game time (bench/web/level_long.script and
// level_short.script, headless, at 60 steps a second); the difference is 600 frames of the
// level, load and start-up cancelled out. Then the level drawn as a player sees it in the page.
//   node tools/web/browser_bench.js BUILD_WEB NATIVE_MORPHBOT      (./web --bench runs it)
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve, launch, openPage, started, intoLevel } = require('./page_driver');

const root = path.resolve(process.argv[2] || 'build-web');
const native = path.resolve(process.argv[3] || 'build-bench/morphbot');
const repo = path.resolve(__dirname, '..', '..');
const FRAMES = 600, RUNS = 3;

const median = xs => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function nativeSeconds(script) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'morphbot-bench-'));
  const start = process.hrtime.bigint();
  execFileSync(native, ['--headless', '--script', path.join(repo, 'bench', 'web', script), '--data-dir', data],
               { stdio: 'ignore', env: Object.assign({}, process.env, { ALSOFT_DRIVERS: 'null', SDL_AUDIODRIVER: 'dummy' }) });
  fs.rmSync(data, { recursive: true, force: true });
  return Number(process.hrtime.bigint() - start) / 1e9;
}

async function browserSeconds(page, url, script) {
  await page.goto(url + 'test.html?script=bench/' + script);
  await page.waitForFunction(() => Module.mainEnded, null, { timeout: 300000 });
  return page.evaluate(() => (Module.mainEnded - Module.mainStarted) / 1000);
}

async function main() {
  const perFrame = {};
  const n = [];
  for (let i = 0; i < RUNS; ++i) n.push(nativeSeconds('level_long.script') - nativeSeconds('level_short.script'));
  perFrame.native = median(n) / FRAMES * 1000;

  const server = await serve(root);
  const browser = await launch();
  let drawn = null;
  try {
    const url = 'http://127.0.0.1:' + server.address().port + '/';
    const page = await openPage(browser);
    const b = [];
    for (let i = 0; i < RUNS; ++i)
      b.push(await browserSeconds(page, url, 'level_long.script') - await browserSeconds(page, url, 'level_short.script'));
    perFrame.browser = median(b) / FRAMES * 1000;

    // The level as a player sees it, 1280x720 on software WebGL2: the page's frame intervals.
    const play = await openPage(browser, { hasTouch: true });
    await play.goto(url);
    await started(play);
    if (await intoLevel(play, () => {})) {
      await play.waitForTimeout(3000);
      await play.touchscreen.tap(640, 552);  // the briefing's Start
      await play.waitForTimeout(2000);
      const times = await play.evaluate(() => new Promise(resolve => {
        const t = [];
        const frame = now => (t.push(now), t.length < 301 ? requestAnimationFrame(frame) : resolve(t));
        requestAnimationFrame(frame);
      }));
      drawn = median(times.slice(1).map((t, i) => t - times[i]));
    }
  } finally {
    await browser.close();
    server.close();
  }
  const load = os.loadavg()[0].toFixed(1);
  console.log('level simulation per frame (median of ' + RUNS + ', ' + FRAMES + ' frames, load ' + load + '):');
  console.log('  desktop, headless:          ' + perFrame.native.toFixed(3) + ' ms');
  console.log('  headless Chromium (wasm):   ' + perFrame.browser.toFixed(3) + ' ms  (' +
              (perFrame.browser / perFrame.native).toFixed(2) + 'x the desktop; the target is at most 3x)');
  console.log('level drawn in headless Chromium, software WebGL2 (SwiftShader), 1280x720: ' +
              (drawn === null ? 'not measured (the way into the level broke off)' :
               drawn.toFixed(1) + ' ms a frame (median of 300; the desktop window\'s: bench_render_level above)'));
}

main().catch(e => { console.error(e); process.exit(1); });
