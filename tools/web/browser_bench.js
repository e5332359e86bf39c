// The level's simulation time per frame in headless Chromium beside the same on the desktop:
// the level scene run for 11 s and for 1 s of game time (bench/web/level_long.script and
// level_short.script, headless, at 60 steps a second); the difference is 600 frames of the
// level, load and start-up cancelled out.
//   node tools/web/browser_bench.js BUILD_WEB NATIVE_MORPHBOT      (./web --bench runs it)
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const root = path.resolve(process.argv[2] || 'build-web');
const native = path.resolve(process.argv[3] || 'build-bench/morphbot');
const repo = path.resolve(__dirname, '..', '..');
const cache = process.env.MB_WEB_CACHE || path.join(process.env.HOME, '.cache', 'morphbot-web');
const { chromium } = require(path.join(cache, 'npm', 'node_modules', 'playwright-core'));
const FRAMES = 600, RUNS = 3;
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

function serve() {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '');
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

  const server = await serve();
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
                                          args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'] });
  try {
    const page = await browser.newPage();
    const url = 'http://127.0.0.1:' + server.address().port + '/';
    const b = [];
    for (let i = 0; i < RUNS; ++i)
      b.push(await browserSeconds(page, url, 'level_long.script') - await browserSeconds(page, url, 'level_short.script'));
    perFrame.browser = median(b) / FRAMES * 1000;
  } finally {
    await browser.close();
    server.close();
  }
  const load = os.loadavg()[0].toFixed(1);
  console.log('level simulation per frame (median of ' + RUNS + ', ' + FRAMES + ' frames, load ' + load + '):');
  console.log('  desktop, headless:          ' + perFrame.native.toFixed(3) + ' ms');
  console.log('  headless Chromium (wasm):   ' + perFrame.browser.toFixed(3) + ' ms  (' +
              (perFrame.browser / perFrame.native).toFixed(2) + 'x the desktop; the target is at most 3x)');
}

main().catch(e => { console.error(e); process.exit(1); });
