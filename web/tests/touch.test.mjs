// The page without a keyboard: on a touch phone (390 x 844) its bar of keys, outside the screen,
// and a game controller through the Gamepad API, each take the demo from its title through its
// DOS stand-in to its exit screen.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, openPage, serve, webDirectory } from './harness.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function openPhone(browser, url) {
  const page = await browser.newPage();
  const messages = [];
  page.on('console', (message) => messages.push(message.text()));
  page.on('pageerror', (error) => messages.push(`page error: ${error.message}`));
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  await page.goto(url);
  await page.waitForFunction(() => window.launcherPage && window.launcherPage.framesShown > 0, { timeout: 10000 });
  return { page, messages };
}

function waitForScreen(page, kind, timeout = 20000) {
  return page.waitForFunction((k) => window.launcherPage.screens.at(-1)?.screen === k, { timeout }, kind);
}

// The bar as the visitor sees it: its keys' labels and boxes, and the screen's box.
function bar(page) {
  return page.evaluate(() => {
    const box = (element) => {
      const { left, top, right, bottom, width, height } = element.getBoundingClientRect();
      return { left, top, right, bottom, width, height };
    };
    const keys = document.getElementById('keys');
    return {
      shown: !keys.hidden,
      keys: [...keys.querySelectorAll('button')].map((b) => ({ label: b.textContent, ...box(b) })),
      screen: box(document.getElementById('screen')),
    };
  });
}

// The bar shows `labels`, each key at least 48 x 48 CSS pixels and none of it over the screen.
async function assertBar(page, labels) {
  let seen = null;
  const deadline = Date.now() + 2000;
  for (;;) {
    seen = await bar(page);
    const apart = seen.keys.every((k) => k.right <= seen.screen.left || k.left >= seen.screen.right ||
      k.bottom <= seen.screen.top || k.top >= seen.screen.bottom);
    if ((apart && seen.keys.length === labels.length) || Date.now() > deadline) break;
    await sleep(50);
  }
  assert.equal(seen.shown, labels.length > 0, JSON.stringify(seen));
  assert.deepEqual(seen.keys.map((k) => k.label), labels);
  for (const key of seen.keys) {
    assert.ok(key.width >= 48 && key.height >= 48, `too small: ${JSON.stringify(key)}`);
    assert.ok(key.right <= seen.screen.left || key.left >= seen.screen.right || key.bottom <= seen.screen.top ||
      key.top >= seen.screen.bottom, `over the screen: ${JSON.stringify(key)} ${JSON.stringify(seen.screen)}`);
  }
  // The screen keeps a useful size on the phone.
  assert.ok(seen.screen.width >= 300, JSON.stringify(seen.screen));
}

const tap = (page, label) => page.evaluate((text) => {
  const key = [...document.querySelectorAll('#keys button')].find((b) => b.textContent === text);
  const { left, top, width, height } = key.getBoundingClientRect();
  return [left + width / 2, top + height / 2];
}, label).then(([x, y]) => page.touchscreen.tap(x, y));

// Waits until the DOS stand-in asks for its key.
async function waitForStandIn(page) {
  await page.waitForFunction(() => window.launcherPage.game.lastFrame !== null, { timeout: 20000 });
  await sleep(500);
}

describe('the page without a keyboard', () => {
  let server;
  let browser;
  before(async () => {
    server = await serve(webDirectory);
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  test('on a touch phone the bar offers only the keys each screen takes, and taps alone reach the exit screen', async () => {
    const { page, messages } = await openPhone(browser, server.url);
    await waitForScreen(page, 'title');
    await assertBar(page, ['CGA', 'MCGA', 'Leave']);
    await tap(page, 'MCGA');
    await waitForScreen(page, 'picture');
    assert.equal(await page.evaluate(() => window.launcherPage.frame.width), 320, messages.join('\n'));
    await assertBar(page, ['Continue']);
    await tap(page, 'Continue');
    await waitForScreen(page, 'game');
    await waitForStandIn(page);
    const generic = ['1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 'Enter', 'Esc', 'Up', 'Down', 'Left', 'Right'];
    await assertBar(page, ['1: to be continued', '0: the end', 'Hide keys', ...generic]);
    await tap(page, 'Hide keys');
    await assertBar(page, ['1: to be continued', '0: the end', 'More keys']);
    await tap(page, '1: to be continued');
    await waitForScreen(page, 'continuation');
    assert.deepEqual(await page.evaluate(() => window.launcherPage.gameExitCodes), [1]);
    await assertBar(page, ['Continue']);
    // A key during the continuation screen's short pause is dropped, as on the PC.
    await sleep(300);
    await tap(page, 'Continue');
    await waitForScreen(page, 'exit');
    await page.waitForFunction(() => window.launcherPage.ended !== null);
    assert.equal(await page.evaluate(() => window.launcherPage.ended), 0);
    await assertBar(page, []);
    await page.close();
  });

  test('a game controller (the Gamepad API, standard layout) alone reaches the exit screen', async () => {
    const { page, messages } = await openPage(browser, server.url);
    await waitForScreen(page, 'title');
    await page.evaluate(() => {
      const pad = {
        index: 0, id: 'virtual', connected: true, mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0],
        buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
      };
      window.virtualPad = pad;
      Object.defineProperty(navigator, 'getGamepads', { value: () => [pad, null, null, null] });
      window.dispatchEvent(new Event('gamepadconnected'));
    });
    const button = (index, pressed) => page.evaluate((i, p) => {
      Object.assign(window.virtualPad.buttons[i], { pressed: p, value: p ? 1 : 0 });
    }, index, pressed);
    const press = async (index) => {
      await button(index, true);
      await sleep(100);
      await button(index, false);
      await sleep(100);
    };
    // At the title A (button 0) is CGA, but not while the D-pad (up: 12) is held.
    await button(12, true);
    await sleep(100);
    await press(0);
    await sleep(200);
    assert.equal(await page.evaluate(() => window.launcherPage.screens.at(-1).screen), 'title');
    await button(12, false);
    await sleep(100);
    await press(0);
    await waitForScreen(page, 'picture');
    assert.equal(await page.evaluate(() => window.launcherPage.frame.width), 320, messages.join('\n'));
    // The stick down is the Down arrow, a key as any.
    await page.evaluate(() => { window.virtualPad.axes[1] = 1; });
    await waitForScreen(page, 'game');
    await page.evaluate(() => { window.virtualPad.axes[1] = 0; });
    await waitForStandIn(page);
    // A is Enter in the game, which the stand-in takes for 1.
    await press(0);
    await waitForScreen(page, 'continuation');
    assert.deepEqual(await page.evaluate(() => window.launcherPage.gameExitCodes), [1]);
    await sleep(300);
    await press(9);  // Start
    await waitForScreen(page, 'exit');
    await page.waitForFunction(() => window.launcherPage.ended !== null);
    assert.equal(await page.evaluate(() => window.launcherPage.ended), 0);
    // The page's own screen never showed a bar without a touch screen.
    assert.equal(await page.evaluate(() => document.getElementById('keys').hidden), true);
    await page.close();
  });
});
