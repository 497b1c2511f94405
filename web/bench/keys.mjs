// How soon the page shows the next frame after a tap on its bar of keys, beside the same after a
// key press, in the same run: at picture 96's key wait, on a touch phone's page (390 x 844), a
// tap on "Continue" against the Enter key, from the input event's time to the first frame drawn
// after it (picture 97 coming). The two in turn, a fresh page each.
//   node bench/keys.mjs [RUNS]   (after scripts/web --build-only)
import { launchBrowser, serve, webDirectory } from '../tests/harness.mjs';

const runs = Number(process.argv[2] || 9);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function once(browser, url, how) {
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, hasTouch: true, isMobile: true });
  await page.goto(url);
  const at = (kind) =>
    page.waitForFunction((k) => window.launcherPage.screens.at(-1)?.screen === k, { timeout: 20000 }, kind);
  await at('title');
  await page.keyboard.press('b');
  await at('picture');
  // Picture 96 is drawn and waited on.
  await new Promise((resolve) => setTimeout(resolve, 300));
  await page.evaluate(() => {
    window.latency = null;
    let start = null;
    const mark = (event) => {
      if (start === null) start = event.timeStamp;
    };
    window.addEventListener('keydown', (event) => event.isTrusted && mark(event), true);
    window.addEventListener('pointerdown', mark, true);
    window.launcherPage.onFrame = () => {
      if (start !== null && window.latency === null) window.latency = performance.now() - start;
    };
  });
  if (how === 'tap') {
    const [x, y] = await page.evaluate(() => {
      const { left, top, width, height } = document.querySelector('#keys button').getBoundingClientRect();
      return [left + width / 2, top + height / 2];
    });
    await page.touchscreen.tap(x, y);
  } else {
    await page.keyboard.press('Enter');
  }
  await page.waitForFunction(() => window.latency !== null, { timeout: 10000 });
  const ms = await page.evaluate(() => window.latency);
  await page.close();
  return ms;
}

const server = await serve(webDirectory);
const browser = await launchBrowser();
const times = { key: [], tap: [] };
await once(browser, server.url, 'key');  // warm-up
for (let run = 0; run < runs; run += 1) {
  for (const how of ['key', 'tap']) times[how].push(await once(browser, server.url, how));
}
await browser.close();
await server.close();
for (const how of ['key', 'tap']) {
  console.log(`${how} -> frame: median ${median(times[how]).toFixed(1)} ms over ${runs} (${times[how].map((t) => t.toFixed(1)).join(' ')})`);
}
console.log(`tap / key: ${(median(times.tap) / median(times.key)).toFixed(2)}`);
