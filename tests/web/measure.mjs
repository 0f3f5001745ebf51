// Figures for the README and screenshots to look at: the download size (gzip), page load to the first frame
// and to the home screen (first visit and from the offline cache), every level's frame cost in headless
// Chromium, and the home screen, level screen and three levels at a phone's and a tablet's size.
//   node measure.mjs WEB_FOLDER SHOT_FOLDER
import { mkdir, readFile } from 'node:fs/promises';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { byPicture, dump, launch, onLayer, PHONE, phoneContext, serve, sleep, TABLET, tapNode, until } from './lib.mjs';

const root = resolve(process.argv[2] || 'build-web');
const shots = resolve(process.argv[3] || join(root, 'shots'));
const SHOT_LEVELS = [12, 21, 6];
await mkdir(shots, { recursive: true });

// The download: every file the service worker keeps, raw and gzip-compressed.
const sw = await readFile(join(root, 'sw.js'), 'utf8');
const files = JSON.parse(sw.match(/const FILES = (\[.*\]);/)[1]).filter((f) => f !== './').concat(['sw.js']);
let raw = 0, gz = 0;
for (const f of files) {
  const b = await readFile(join(root, f));
  raw += b.length;
  const z = gzipSync(b, { level: 9 }).length;
  gz += z;
  console.log(`  ${f}: ${(b.length / 1e6).toFixed(2)} MB, gzip ${(z / 1e6).toFixed(2)} MB`);
}
console.log(`download: ${(raw / 1e6).toFixed(1)} MB raw, ${(gz / 1e6).toFixed(1)} MB gzip`);

const server = await serve(root);
const browser = await launch();

// Milliseconds from navigation start to the first frame and to the home screen taking touches.
async function loadTimes(page) {
  await until(page, 'first frame', () => window.gkTimes && window.gkTimes.firstFrame, undefined, 60000);
  const home = await page.evaluate(() => new Promise((ok) => {
    const look = () => (window.gkDump().layer === 'MainScreen' ? ok(performance.now()) : setTimeout(look, 20));
    look();
  }));
  const first = await page.evaluate(() => window.gkTimes.firstFrame);
  return { firstFrame: Math.round(first), home: Math.round(home) };
}

async function atSize(size, name, measureLevels) {
  const context = await phoneContext(browser, size);
  const page = await context.newPage();
  await page.goto(server.url);
  const cold = await loadTimes(page);
  console.log(`${name} ${size.width}x${size.height}@${size.deviceScaleFactor}: first visit: first frame ${cold.firstFrame} ms, home ${cold.home} ms`);
  await onLayer(page, 'MainScreen');
  await sleep(2500);
  await page.screenshot({ path: join(shots, `${name}_home.png`) });
  await tapNode(page, byPicture(await dump(page), 'MS_Play.png'));
  await onLayer(page, 'LevelScreen');
  await sleep(1500);
  await page.screenshot({ path: join(shots, `${name}_levels.png`) });
  for (const n of SHOT_LEVELS) {
    await page.evaluate((l) => Module.gkStartLevel(l), n);
    await sleep(3000);
    await page.screenshot({ path: join(shots, `${name}_level_${String(n).padStart(2, '0')}.png`) });
  }
  if (measureLevels) {
    const costs = [];
    for (let n = 1; n <= 27; ++n) {
      await page.evaluate((l) => Module.gkStartLevel(l), n);
      await sleep(2000);
      await page.evaluate(() => Module.gkFrameStats(true));
      await sleep(3000);
      const s = await page.evaluate(() => Module.gkFrameStats(false));
      costs.push({ level: n, ...s });
    }
    costs.sort((a, b) => b.meanMs - a.meanMs);
    for (const c of costs.slice(0, 5))
      console.log(`  level ${c.level}: ${c.meanMs.toFixed(2)} ms mean, ${c.worstMs.toFixed(1)} ms worst in the program over ${c.frames} drawn frames, ${c.drawnPerSecond.toFixed(1)} drawn per second`);
    console.log(`busiest level in the program: ${costs[0].level}`);
    const slow = [...costs].sort((a, b) => a.drawnPerSecond - b.drawnPerSecond).slice(0, 3);
    console.log(`fewest drawn frames per second (the browser's own drawing included): ${slow.map((c) => `level ${c.level} ${c.drawnPerSecond.toFixed(1)}`).join(', ')}`);
  }
  // From the service worker's cache.
  await until(page, 'the service worker in charge', () => navigator.serviceWorker.controller !== null);
  await page.reload();
  const warm = await loadTimes(page);
  console.log(`${name}: cached visit: first frame ${warm.firstFrame} ms, home ${warm.home} ms`);
  await context.close();
}

try {
  await atSize(PHONE, 'phone', true);
  await atSize(TABLET, 'tablet', false);
} finally {
  await browser.close();
  await server.close();
}
