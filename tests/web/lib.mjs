// Shared by the browser test and the measurements: a static server on 127.0.0.1, headless Chromium with a
// touch screen, and the game's dump read through the page's test hook.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';
import { chromium } from 'playwright-core';

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

// Serves `root` read-only; paths are confined to it. `extra` adds files by path ('/config.json': text).
export async function serve(root, extra = {}) {
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (path in extra) {
      res.writeHead(200, { 'Content-Type': TYPES[extname(path)] || 'text/plain', 'Cache-Control': 'no-cache' });
      res.end(extra[path]);
      return;
    }
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(normalize(root) + sep)) { res.writeHead(403).end(); return; }
    try {
      if (!(await stat(file)).isFile()) throw new Error('not a file');
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return { url, close: () => new Promise((ok) => { server.closeAllConnections(); server.close(ok); }) };
}

export const PHONE = { width: 390, height: 844, deviceScaleFactor: 2 };
export const TABLET = { width: 768, height: 1024, deviceScaleFactor: 2 };

export async function launch() {
  const executablePath = process.env.GK_CHROMIUM || '/usr/lib/chromium/chromium';
  return chromium.launch({ executablePath, headless: true, args: ['--no-sandbox', '--enable-unsafe-swiftshader'] });
}

export async function phoneContext(browser, size = PHONE) {
  return browser.newContext({
    viewport: { width: size.width, height: size.height }, deviceScaleFactor: size.deviceScaleFactor,
    isMobile: true, hasTouch: true,
    userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36',
  });
}

export const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// Polls `fn` (run in the page) until it gives a truthy value; fails with `what` after `ms`.
export async function until(page, what, fn, arg, ms = 30000) {
  const end = Date.now() + ms;
  for (;;) {
    let v;
    try { v = await page.evaluate(fn, arg); } catch (e) { v = undefined; }
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

export const ready = () => !!(window.Module && Module.calledRun && window.gkTimes.firstFrame);
export const dump = (page) => page.evaluate(() => window.gkDump());

// Waits until the running layer is `layer` and input is on; returns that dump.
export async function onLayer(page, layer, ms = 30000) {
  await until(page, `the page's program`, ready, undefined, ms);
  await until(page, `layer ${layer}`, (l) => { const d = window.gkDump(); return d.layer === l && d.inputEnabled; }, layer, ms);
  return dump(page);
}

// Depth first: every node for which `pick` is true.
export function findAll(node, pick, out = []) {
  if (!node) return out;
  if (pick(node)) out.push(node);
  for (const c of node.children || []) findAll(c, pick, out);
  return out;
}

export const byPicture = (d, picture) => findAll(d.nodes, (n) => n.picture === picture)[0];

// A real touch on the centre of a node's box (design units, origin bottom-left, mapped onto the canvas).
export async function tapNode(page, node) {
  const [x, y, w, h] = node.box;
  await tapDesign(page, x + w / 2, y + h / 2);
}

export async function tapDesign(page, x, y) {
  const r = await page.evaluate(() => { const b = document.getElementById('canvas').getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; });
  await page.touchscreen.tap(r[0] + (x / 640) * r[2], r[1] + (1 - y / 1136) * r[3]);
}
