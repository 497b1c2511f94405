// How long the page's game takes to show its first frame after the key at the first picture, on a
// fast line (a local server) and on a slow one (1.6 Mbit/s each way, 150 ms), with the first
// picture up for 0.2 s and for 2 s; the page built from this tree, and from another build beside
// it (BEFORE=DIR) in the same run.
//   node bench/handoff.mjs [RUNS]   (after scripts/web --build-only; RUNS for the fast line,
//   the slow line takes a third of them, one at least)
import { launchBrowser, serve, webDirectory } from '../tests/harness.mjs';

const runs = Number(process.argv[2] || 5);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const lines = {
  fast: null,
  slow: { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 1.6e6 / 8 },
};

async function once(browser, url, line, held) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const session = await page.createCDPSession();
  await session.send('Network.enable');
  await session.send('Network.setCacheDisabled', { cacheDisabled: true });
  if (lines[line]) await session.send('Network.emulateNetworkConditions', lines[line]);
  await page.goto(url);
  await page.waitForFunction(() => window.launcherPage && window.launcherPage.framesShown > 0, { timeout: 60000 });
  const title = await page.evaluate(() => window.launcherPage.firstFrameAt);
  await wait(1000);  // the visitor reads the title
  await page.evaluate(() => {
    const launcherPage = window.launcherPage;
    launcherPage.gameFrameAt = null;
    launcherPage.onFrame = (game) => {
      if (game && launcherPage.gameFrameAt === null) launcherPage.gameFrameAt = performance.now();
    };
  });
  await page.keyboard.press('b');
  await page.waitForFunction(() => window.launcherPage.frame.width === 320, { timeout: 10000 });
  await wait(held);
  const pressed = await page.evaluate(() => performance.now());
  await page.keyboard.press('x');
  await page.waitForFunction(() => window.launcherPage.gameFrameAt !== null, { timeout: 120000, polling: 10 });
  const first = await page.evaluate(() => window.launcherPage.gameFrameAt);
  await context.close();
  return { title, game: first - pressed };
}

const builds = [['this tree', webDirectory]];
if (process.env.BEFORE) builds.unshift(['before', process.env.BEFORE]);
const browser = await launchBrowser();
console.log('| build | line | picture 96 up | title after navigation (ms) | key -> game\'s first frame (ms) |');
console.log('|---|---|---|---|---|');
for (const line of ['fast', 'slow']) {
  for (const held of [200, 2000]) {
    for (const [name, directory] of builds) {
      const server = await serve(directory);
      const results = [];
      const count = line === 'fast' ? runs : Math.max(1, Math.round(runs / 3));
      for (let run = 0; run < count; run += 1) results.push(await once(browser, server.url, line, held));
      await server.close();
      const titles = results.map((r) => r.title);
      const games = results.map((r) => r.game);
      console.log(`| ${name} | ${line} | ${held / 1000} s | ${median(titles).toFixed(0)} | ${median(games).toFixed(0)} (${games.map((g) => g.toFixed(0)).join(' ')}) |`);
    }
  }
}
await browser.close();
