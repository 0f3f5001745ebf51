// The web build in headless Chromium on a phone-sized touch screen: loading -> home -> level screen -> a level
// -> done, all with real touches, in the level order of a config.json beside the page; the stored keys survive a reload; after the first visit the game loads and
// plays with the network gone.
//   node browser_test.mjs WEB_FOLDER
import assert from 'node:assert/strict';
import { resolve } from 'node:path';
import { byPicture, dump, findAll, launch, onLayer, phoneContext, serve, tapNode, until } from './lib.mjs';

const root = resolve(process.argv[2] || 'build-web');
// The configuration texts beside the page put the memory game first.
const order = [12, 2, 3, 4, 5, 6, 7, 10, 13, 14, 16, 17, 18, 22, 24, 25, 1, 11, 20, 21, 15, 19, 9, 23, 8, 26, 27];
const config = JSON.stringify({ 0: order.join(','), 2: order.map(() => 'true').join(',') });
const server = await serve(root, { '/config.json': config });
const browser = await launch();
let failed = false;
const logs = [];
try {
  const context = await phoneContext(browser);
  const page = await context.newPage();
  page.on('console', (m) => logs.push(m.text()));
  page.on('pageerror', (e) => logs.push('page error: ' + e.message));
  await page.goto(server.url);

  // Loading screen first, then home.
  await until(page, 'the loading screen', () => window.Module && Module.calledRun && window.gkDump().layer === 'Loading_Screen');
  let d = await onLayer(page, 'MainScreen');
  const fit = d.globals;
  assert.ok(fit.Max_ScaleX === 1 && Math.abs(fit.Max_ScaleY - (390 * 1136) / (844 * 640)) < 0.01,
    `a tall phone is fitted by height: ${fit.Max_ScaleX} x ${fit.Max_ScaleY}`);
  assert.ok(fit.Max_Gap_HEIGHT > 100, 'the margins come from the real viewport');
  assert.equal(d.store.First_Time, true);
  assert.equal(d.store.SoundOn, true);
  const audioBefore = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);

  // The home screen's buttons pop in; the sound toggle is the first touch: it switches effects off and
  // lets the browser start the sound.
  await until(page, 'the home buttons', () => { const b = window.gkDump(); return JSON.stringify(b.nodes).includes('"picture":"BT_Sound_on.png"'); });
  await page.waitForTimeout(2500);
  d = await dump(page);
  await tapNode(page, byPicture(d, 'BT_Sound_on.png'));
  await until(page, 'SoundOn stored false', () => window.gkDump().store.SoundOn === false);
  const audioAfter = await until(page, 'sound running after the first touch', () => Module.SDL2.audioContext.state === 'running' && 'running');
  console.log(`sound: ${audioBefore} before the first touch, ${audioAfter} after it`);

  // Play -> the level screen.
  d = await dump(page);
  await tapNode(page, byPicture(d, 'MS_Play.png'));
  d = await onLayer(page, 'LevelScreen');
  await page.waitForTimeout(1500);  // the level screen's opening lock
  d = await dump(page);
  const thumbs = findAll(d.nodes, (n) => n.type === 'Button' && /^LS_Thumb_\d+\.png$/.test(n.picture || '') && n.visible && n.box[0] >= 0 && n.box[0] + n.box[2] <= 640);
  assert.ok(thumbs.length > 0, 'thumbnails on the first page');
  const level = Number(thumbs[0].picture.match(/\d+/)[0]);
  assert.equal(level, 12, 'the level order of config.json');
  await tapNode(page, thumbs[0]);
  await until(page, `level ${level}`, (n) => { const x = window.gkDump(); return x.globals.Selected_Level === n && x.layer !== 'LevelScreen' && x.inputEnabled; }, level);
  console.log(`level ${level} started by a touch on its thumbnail`);

  // The done button shows after five seconds of the game's clock; it leads back to the level screen.
  const done = await until(page, 'the done button', () => {
    const find = (n) => (n.picture === 'BT_HOME_STN.png' && n.opacity === 255 ? n : (n.children || []).map(find).find((x) => x));
    return find(window.gkDump().nodes);
  });
  await tapNode(page, done);
  d = await onLayer(page, 'LevelScreen');
  assert.equal(d.globals.PLAY_LEVEL_COUNT, 1, 'one finished level');

  // The browser's back gesture is the back key: the level screen goes home.
  await page.waitForTimeout(1500);
  await page.evaluate(() => history.back());
  await onLayer(page, 'MainScreen');

  // The maze follows the device's motion sensors (listened to since the first touch): the right edge raised
  // and the top tipped down, as a phone reports it, roll the ball left and up,
  // the opposite right and down.
  await page.evaluate(() => Module.gkStartLevel(21));
  await until(page, 'the maze', () => window.gkDump().layer === 'Maze_Puzzle_View');
  await page.waitForTimeout(2000);
  const ball0 = byPicture(await dump(page), 'MPV_Player.png').box;
  // Readings as a sensor sends them, until the ball has rolled a little (the game's clock, not the wall's).
  // Each second the other way round, in case the layout's walls hold the ball on one side.
  await until(page, 'the ball to roll with the tilt', (b0) => {
    const s = Math.floor(performance.now() / 1000) % 2 ? 1 : -1;
    window.dispatchEvent(new DeviceMotionEvent('devicemotion', { accelerationIncludingGravity: { x: 6 * s, y: -6 * s, z: 5 } }));
    const find = (n) => (n.picture === 'MPV_Player.png' ? n : (n.children || []).map(find).find((x) => x));
    const b = find(window.gkDump().nodes).box;
    return Math.hypot(b[0] - b0[0], b[1] - b0[1]) > 20;
  }, ball0, 15000);

  // Stored keys are in the browser's storage once the page has pushed them: a reload keeps them.
  await until(page, 'the stored keys pushed', () => Module.gkSyncPending === 0);
  await page.reload();
  d = await onLayer(page, 'MainScreen');
  assert.equal(d.store.SoundOn, false, 'the sound setting survives a reload');
  assert.equal(d.store.First_Time, true);
  assert.equal(d.store['Dress_Item_Lock_1_3'], false);
  assert.ok(findAll(d.nodes, (n) => n.picture === 'BT_Sound_off.png').length >= 1, 'the home screen shows sound off');

  // Offline: the service worker has every file.
  await until(page, 'the service worker in charge', () => navigator.serviceWorker.controller !== null);
  await server.close();
  await context.setOffline(true);
  await page.reload();
  d = await onLayer(page, 'MainScreen');
  assert.equal(d.store.SoundOn, false, 'offline, the stored keys are still there');
  await page.waitForTimeout(2500);
  d = await dump(page);
  await tapNode(page, byPicture(d, 'MS_Play.png'));
  await onLayer(page, 'LevelScreen');
  console.log('offline: home and level screen');
  // A wider viewport: the picture keeps its shape, centred, and touches still land.
  await page.setViewportSize({ width: 600, height: 844 });
  await page.waitForTimeout(500);
  const box = await page.evaluate(() => { const b = document.getElementById('canvas').getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; });
  assert.ok(Math.abs(box[2] / box[3] - 390 / 844) < 0.01 && Math.abs(box[0] + box[2] / 2 - 300) <= 1, `canvas kept its shape: ${box}`);
  await page.waitForTimeout(1500);
  await page.keyboard.press('Escape');
  await onLayer(page, 'MainScreen');
  const errors = logs.filter((l) => /page error|abort|Aborted|exception/i.test(l));
  assert.deepEqual(errors, [], 'no errors in the page');
  console.log('web test passed');
} catch (e) {
  failed = true;
  console.error('web test FAILED:', e.message);
  console.error('the page said:\n  ' + logs.slice(-40).join('\n  '));
} finally {
  await browser.close();
  await server.close().catch(() => {});
}
process.exit(failed ? 1 : 0);
