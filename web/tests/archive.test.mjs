// The page as an archive's visitor and curator meet it: every screen size, hostile and damaged
// zips, a failing emulator, another site behind a redirect, names from the address, offline
// visits, the game's saved files, the page in another page's frame, and its words for those who
// do not see the canvas.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { deflateRawSync } from 'node:zlib';
import { after, before, describe, test } from 'node:test';
import {
  demoPictures, launchBrowser, nativeRun, openPage, serve, textOfSnapshot, waitForScreen, webDirectory,
  zipOf, zipOfEntries,
} from './harness.mjs';

// A DOS program that writes "hello" to SAVE.DAT and ends with exit code 1:
//   mov ah, 3Ch; xor cx, cx; mov dx, name; int 21h; jc done
//   mov bx, ax; mov ah, 40h; mov cx, 5; mov dx, data; int 21h; mov ah, 3Eh; int 21h
//   done: mov ax, 4C01h; int 21h
//   name db 'SAVE.DAT', 0; data db 'hello'
const writesSave = Buffer.concat([
  Buffer.from([0xb4, 0x3c, 0x31, 0xc9, 0xba, 0x20, 0x01, 0xcd, 0x21, 0x72, 0x10, 0x89, 0xc3, 0xb4,
    0x40, 0xb9, 0x05, 0x00, 0xba, 0x29, 0x01, 0xcd, 0x21, 0xb4, 0x3e, 0xcd, 0x21, 0xb8, 0x01, 0x4c,
    0xcd, 0x21]),
  Buffer.from('SAVE.DAT\0hello', 'latin1'),
]);

const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const statusText = (page) => page.evaluate(() => document.getElementById('status').textContent);

describe('the page for an archive', () => {
  let server;
  let elsewhere;
  let browser;
  const pictures = demoPictures();
  before(async () => {
    // Another site, on a second port, that would give any page its episode.
    elsewhere = await serve(webDirectory, {
      '/foreign.zip': (request, response) => {
        response.writeHead(200, { 'content-type': 'application/zip', 'access-control-allow-origin': '*' });
        response.end(zipOf(pictures));
      },
    });
    server = await serve(webDirectory, {
      '/episodes/saves.zip': zipOf({ ...pictures, 'ZK2.EXE': writesSave }),
      '/episodes/away.zip': (request, response) => {
        response.writeHead(302, { location: `${elsewhere.url}foreign.zip` }).end();
      },
      '/parent.html': '<!doctype html><iframe id="frame" src="embed.html?zip=episodes/saves.zip&mute=1" ' +
        'allow="fullscreen" style="width:640px;height:480px;border:0"></iframe>',
    });
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
    await elsewhere?.close();
  });

  test('at every screen size the screen, its status line and its controls are in view, the screen as large as fits at 4:3', async () => {
    const { page } = { page: await browser.newPage() };
    await page.goto(`${server.url}?zip=episodes/nosuch.zip`);
    await page.waitForFunction(() => document.getElementById('status').textContent !== '');
    for (const [width, height] of [[1280, 800], [1366, 768], [800, 600], [390, 844], [844, 390], [1920, 1080]]) {
      await page.setViewport({ width, height });
      await wait(100);
      const boxes = await page.evaluate(() => {
        const box = (id) => {
          const { left, top, right, bottom, width: w, height: h } = document.getElementById(id).getBoundingClientRect();
          return { left, top, right, bottom, width: w, height: h };
        };
        return { stage: box('stage'), screen: box('screen'), status: box('status'), controls: box('controls'),
          panel: box('panel'), view: [window.innerWidth, window.innerHeight] };
      });
      const where = `${width} x ${height}: ${JSON.stringify(boxes)}`;
      for (const name of ['screen', 'status', 'controls', 'panel']) {
        const b = boxes[name];
        assert.ok(b.top >= 0 && b.left >= 0 && b.bottom <= height && b.right <= width, `${name} at ${where}`);
      }
      const { stage, screen, panel } = boxes;
      assert.ok(Math.abs(screen.width / screen.height - 4 / 3) < 0.01, where);
      assert.ok(Math.abs(screen.width - Math.min(stage.width, (stage.height * 4) / 3)) <= 1, where);
      assert.ok(panel.top >= screen.top && panel.bottom <= screen.bottom, `the panel on the screen at ${where}`);
    }
    assert.match(await page.evaluate(() => document.getElementById('panel').textContent), /nosuch\.zip”? is not on this site.*Check the link/s);
    await page.close();
  });

  test('hostile and damaged zips are refused in one line naming the zip, and the screen that was up stays', async () => {
    const native = nativeRun('b,x');
    const directory = mkdtempSync(join(tmpdir(), 'launcher-web-hostile-'));
    const gib = 1 << 30;
    const zeros = (n) => Buffer.alloc(n);
    const cases = [
      { name: 'not a zip', zip: Buffer.from('PK? no directory here'), message: /“notazip\.zip” is not a zip archive/ },
      { name: 'four entries of 1 GiB', message: /entry 1, “A”, would unpack to 1\.0 GiB; the page unpacks 16 MiB an entry at most/,
        zip: zipOfEntries(['A', 'B', 'C', 'D'].map((path) => ({ path, method: 8, packed: deflateRawSync(zeros(1 << 20)), size: gib, crc: 0 }))) },
      { name: 'packed past 1:200', message: /entry 1, “Z”, is packed 1:\d+; the page unpacks nothing packed past 1:200/,
        zip: zipOfEntries([{ path: 'Z', method: 8, data: zeros(8 << 20), packed: deflateRawSync(zeros(8 << 20)) }]) },
      { name: 'past 64 MiB in all', message: /would unpack to more than 64 MiB; the page unpacks 64 MiB in all/,
        zip: zipOfEntries([1, 2, 3, 4, 5].map((n) => ({ path: `P${n}`, packed: zeros(100 << 10), method: 8, size: 15 << 20, crc: 0 }))) },
      { name: 'more bytes than it states', message: /entry 1, “ZK2\.EXE”: damaged data\./,
        zip: zipOfEntries([{ path: 'ZK2.EXE', method: 8, packed: deflateRawSync(zeros(64 << 20)), size: 1000, crc: 0 }]) },
      { name: 'file and folder of one name', message: /“x\/y”: “x” is a file, and a folder too/,
        zip: zipOf({ x: Buffer.from('file'), 'x/y': Buffer.from('in a folder') }) },
      { name: 'broken deflate', message: /entry 1, “ZK2\.EXE”: damaged data\./,
        zip: zipOfEntries([{ path: 'ZK2.EXE', method: 8, data: Buffer.from('0123456789'), packed: Buffer.from([0xff, 0xff, 0xff, 0x00, 0x12]) }]) },
      { name: 'encrypted entry', message: /entry 1, “ZK2\.EXE”: encrypted entries cannot be read/,
        zip: zipOfEntries([{ path: 'ZK2.EXE', flags: 1, data: Buffer.from('scrambled!') }]) },
      { name: 'bad CRC', message: /entry 2, “ZK2\.EXE”: damaged data \(CRC\)/,
        zip: zipOfEntries([{ path: 'DM96.V', data: pictures['dm96.v'] }, { path: 'ZK2.EXE', data: Buffer.from([0xcd, 0x20]), crc: 1234 }]) },
      { name: 'entry count wrapped', message: /is damaged: its list of files .* does not hold together/,
        zip: zipOfEntries(Array.from({ length: 65536 }, (_, n) => ({ path: `${n}` })), { count: 65536 }) },
    ];
    try {
      const { page, messages } = await openPage(browser, server.url);
      const input = await page.$('#pick-zip');
      for (const c of cases) {
        const file = join(directory, c.name === 'not a zip' ? 'notazip.zip' : `${c.name.replace(/\W+/g, '-')}.zip`);
        writeFileSync(file, c.zip);
        await page.evaluate(() => { document.getElementById('status').textContent = ''; });
        const started = Date.now();
        await input.uploadFile(file);
        await page.waitForFunction(() => document.getElementById('status').textContent !== '', { timeout: 10000 });
        const said = await statusText(page);
        assert.match(said, c.message, c.name);
        assert.ok(!said.includes('\n') && said.includes(file.split('/').pop()), `${c.name}: ${said}`);
        assert.ok(Date.now() - started < 5000, `${c.name} took ${Date.now() - started} ms`);
      }
      // The demo's run went on all along: its title is up, and it takes keys.
      assert.equal(await page.evaluate(() => window.launcherPage.runs), 1);
      await page.focus('#stage');
      await page.keyboard.press('b');
      assert.equal(await waitForScreen(page, native['002.png']), 0, messages.join('\n'));
      await page.close();
    } finally {
      rmSync(directory, { recursive: true, force: true });
    }
  });

  test('a game the emulator cannot run, or an emulator that fails or stops answering, ends the game as after exit code 0', async () => {
    const native = nativeRun('b,x');
    const headerless = {};
    for (const [name, data] of Object.entries(pictures)) headerless[name.toUpperCase()] = data;
    headerless['ZK2.EXE'] = Buffer.alloc(70000);
    // An MZ header that claims 65,535 pages of 512 bytes: no DOS has the memory to load it.
    const unloadable = { ...headerless };
    unloadable['ZK2.EXE'] = Buffer.alloc(64, 0x90);
    Buffer.from([0x4D, 0x5A, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0xFF, 0xFF,
      0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1C, 0x00, 0x00, 0x00]).copy(unloadable['ZK2.EXE']);
    const extra = await serve(webDirectory, {
      '/episodes/headerless.zip': zipOf(headerless),
      '/episodes/unloadable.zip': zipOf(unloadable),
    });
    server.extra['/crash.js'] = "setTimeout(() => { throw new WebAssembly.RuntimeError('unreachable'); });";
    try {
      for (const c of [
        { name: 'without an MZ header, over 64 KB', url: `${extra.url}?zip=episodes/headerless.zip`,
          notice: /ZK2\.EXE: too large for a DOS program without an MZ header/ },
        { name: 'an MZ header DOS cannot load', url: `${extra.url}?zip=episodes/unloadable.zip`,
          notice: /cannot start the game: ZK2\.EXE: the emulator cannot load it \(not enough memory, DOS error 8\)/ },
        { name: 'the emulator fails', url: server.url, notice: /the emulator failed \(RuntimeError: unreachable\) before ZK2\.EXE ended; taken as exit code 0/,
          // As the emulator's own script fails: from a script of the page's site.
          breakIt: () => window.launcherPage.loadScript('crash.js') },
        { name: 'the emulator stops answering', url: server.url, notice: /the emulator stopped answering while ZK2\.EXE ran; taken as exit code 0/,
          breakIt: () => {
            window.launcherPage.stallMs = 1000;
            window.launcherPage.game.ci.fsTree = () => new Promise(() => {});
          } },
      ]) {
        const { page, messages } = await openPage(browser, c.url);
        await page.keyboard.press('b');
        assert.equal(await waitForScreen(page, native['002.png']), 0, c.name);
        await page.keyboard.press('x');
        if (c.breakIt) {
          await page.waitForFunction(() => window.launcherPage.game.ci !== null, { timeout: 20000 });
          await page.evaluate(c.breakIt);
        }
        await page.waitForFunction(() => window.launcherPage.ended !== null, { timeout: 20000 });
        const notices = await page.evaluate(() => window.launcherPage.notices.join('\n'));
        assert.match(notices, c.notice, `${c.name}\n${messages.join('\n')}`);
        assert.equal(await page.evaluate(() => window.launcherPage.ended), 0, c.name);
        // The exit screen, and the page ready for another run.
        assert.equal(await waitForScreen(page, native['004.png']), 0, c.name);
        assert.equal(await page.evaluate(() => document.getElementById('again').hidden), false, c.name);
        assert.doesNotMatch(notices, /\/episode|dmpic/, c.name);
        await page.close();
      }
    } finally {
      await extra.close();
    }
  });

  test("a zip named in the address is never fetched from another site, even through this site's redirect", async () => {
    const { page } = { page: await browser.newPage() };
    await page.goto(`${server.url}?zip=episodes/away.zip`);
    await page.waitForFunction(() => !document.getElementById('panel').hidden, { timeout: 5000 });
    assert.match(await statusText(page), /“episodes\/away\.zip”: this site sent the page to another site for it/);
    assert.equal(await page.evaluate(() => window.launcherPage.runs), 0);
    assert.equal(await page.evaluate(() => document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content.includes("connect-src 'self'")), true);
    await page.close();
  });

  test('a name from the address is quoted, cut and shown with its direction marks and controls escaped', async () => {
    const page = await browser.newPage();
    const name = '\u202Epiz.exe - Your session expired, sign in again at the address below\n';
    await page.goto(`${server.url}?zip=${encodeURIComponent(name)}`);
    await page.waitForFunction(() => document.getElementById('status').textContent !== '', { timeout: 5000 });
    const said = await statusText(page);
    assert.ok(said.startsWith('“\\u202Epiz.exe - Your session expired, sign in again at the addre…”'), said);
    assert.doesNotMatch(said, /[\u202a-\u202e\u2066-\u2069\n]/);
    await page.close();
  });

  test("the game's files survive a reload, can be downloaded and forgotten; the page's title names the episode's folder", async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.goto(`${server.url}?zip=episodes/saves.zip`);
      await page.waitForFunction(() => window.launcherPage.framesShown > 0, { timeout: 10000 });
      await page.keyboard.press('b');
      await wait(300);
      await page.keyboard.press('x');
      await page.waitForFunction(() => window.launcherPage.gameExitCodes.length > 0, { timeout: 20000 });
      await page.waitForFunction(() => !document.getElementById('download-saves').hidden, { timeout: 5000 });
      await page.reload();
      await page.waitForFunction(() => window.launcherPage.runs === 1 && window.launcherPage.framesShown > 0, { timeout: 10000 });
      assert.ok((await page.evaluate(() => window.launcherPage.episode)).includes('SAVE.DAT'));
      assert.equal(await page.evaluate(() => document.getElementById('download-saves').hidden), false);
      assert.equal(await page.title(), 'saves – launcher');
      await page.click('#forget-saves');
      await page.waitForFunction(() => document.getElementById('download-saves').hidden);
      await page.reload();
      await page.waitForFunction(() => window.launcherPage.runs === 1 && window.launcherPage.framesShown > 0, { timeout: 10000 });
      assert.ok(!(await page.evaluate(() => window.launcherPage.episode)).includes('SAVE.DAT'));
    } finally {
      await context.close();
    }
  });

  test('after one visit the page, the emulator and the last episode load with the network gone', async () => {
    const native = nativeRun('esc');
    const own = await serve(webDirectory, { '/episodes/kept.zip': zipOf({ 'Kept/DM96.V': pictures['dm96.v'] }) });
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      const url = `${own.url}?zip=episodes/kept.zip`;
      await page.goto(url);
      await page.waitForFunction(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return registration?.active?.state === 'activated' && navigator.serviceWorker.controller !== null;
      }, { timeout: 15000 }).catch(async () => {
        await page.reload();
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
      });
      await page.reload();  // the episode, fetched through the service worker, is kept
      await page.waitForFunction(() => window.launcherPage.runs === 1, { timeout: 10000 });
      await own.close();
      await page.reload();
      await page.waitForFunction(() => window.launcherPage.runs === 1 && window.launcherPage.framesShown > 0, { timeout: 10000 });
      assert.equal(await waitForScreen(page, native['001.png']), 0);
      assert.deepEqual(await page.evaluate(() => window.launcherPage.episode), ['DM96.V']);
      assert.equal(await page.evaluate(async () => (await caches.match('emulators/wdosbox.wasm.gz')) !== undefined), true);
    } finally {
      await context.close();
      await own.close().catch(() => {});
    }
  });

  test('in another page\'s frame: one Start, full screen from inside, the screens posted to the parent', async () => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      window.posted = [];
      window.addEventListener('message', (event) => window.posted.push(event.data));
    });
    await page.goto(`${server.url}parent.html`);
    const frame = await (await page.$('#frame')).contentFrame();
    await frame.waitForSelector('#start:not([hidden])', { timeout: 10000 });
    const fills = await frame.evaluate(() => {
      const { width, height } = document.getElementById('stage').getBoundingClientRect();
      return [width, height, window.innerWidth, window.innerHeight];
    });
    assert.deepEqual(fills.slice(0, 2), fills.slice(2));
    assert.equal(await frame.evaluate(() => window.launcherPage.runs), 0);
    await frame.click('#start');
    await frame.waitForFunction(() => window.launcherPage.framesShown > 0, { timeout: 10000 });
    await page.keyboard.press('b');
    await wait(300);
    await page.keyboard.press('x');
    await frame.waitForFunction(() => window.launcherPage.gameExitCodes.length > 0, { timeout: 20000 });
    await page.waitForFunction(() => window.posted.some((m) => m.screen === 'continuation'), { timeout: 5000 });
    const posted = await page.evaluate(() => window.posted);
    assert.deepEqual(posted.map((m) => m.screen).filter((s, i, all) => s !== all[i - 1]),
      ['title', 'picture', 'game', 'continuation']);
    assert.deepEqual(posted.find((m) => m.screen === 'continuation'), { screen: 'continuation', exitCode: 1 });
    assert.equal(posted.find((m) => m.screen === 'title').exitCode, null);
    await frame.click('#fullscreen');
    await frame.waitForFunction(() => document.fullscreenElement === document.getElementById('stage'), { timeout: 5000 });
    await page.close();
  });

  test('text screens are read out once, as their cells show them; the controls have names and take the keyboard', async () => {
    const native = nativeRun('esc');
    const { page } = await openPage(browser, server.url);
    await page.waitForFunction(() => document.getElementById('screen-text').textContent !== '');
    await wait(300);
    assert.equal(await page.evaluate(() => document.getElementById('screen-text').textContent), textOfSnapshot(native['001-text.bin']));
    assert.equal(await page.evaluate(() => document.getElementById('screen-text').getAttribute('aria-live')), 'polite');
    assert.equal(await page.evaluate(() => window.launcherPage.screens.filter((s) => s.screen === 'title').length), 1);
    const unnamed = await page.evaluate(() => [...document.querySelectorAll('button, #stage')]
      .filter((e) => !(e.getAttribute('aria-label') || e.textContent).trim()).map((e) => e.id));
    assert.deepEqual(unnamed, []);
    // Tab leaves the screen for the controls, with a visible focus; Escape on the screen is the
    // launcher's.
    await page.keyboard.press('Tab');
    const focused = await page.evaluate(() => {
      const e = document.activeElement;
      return { id: e.id, outline: getComputedStyle(e).outlineStyle };
    });
    assert.deepEqual(focused, { id: 'fullscreen', outline: 'solid' });
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    await page.keyboard.press('Escape');
    assert.equal(await waitForScreen(page, native['002.png']), 0);
    await page.waitForFunction(() => document.getElementById('screen-text').textContent !== '' &&
      window.launcherPage.screens.at(-1).screen === 'exit');
    assert.equal(await page.evaluate(() => document.getElementById('screen-text').textContent), textOfSnapshot(native['002-text.bin']));
    await page.close();
  });

  test('the emulator is fetched while the first picture is up; keys typed while the game waits for it reach the game', async () => {
    const native = nativeRun('b,x,y', 1);
    // The emulator's WebAssembly comes 2.5 s late, as on a slow line.
    const slow = await serve(webDirectory, {}, { '/emulators/wdosbox.wasm.gz': 2500 });
    try {
      const { page, messages } = await openPage(browser, slow.url);
      await page.keyboard.press('b');
      await page.waitForFunction(() => window.launcherPage.frame.width === 320, { timeout: 5000 });
      await page.keyboard.press('x');
      await page.waitForFunction(() => window.launcherPage.game.running, { timeout: 5000 });
      assert.equal(await page.evaluate(() => document.getElementById('progress').hidden), false);
      assert.equal(await page.evaluate(() => window.launcherPage.game.ci), null);
      await page.keyboard.press('Digit1');
      await page.waitForFunction(() => window.launcherPage.gameExitCodes.length > 0, { timeout: 20000 });
      assert.deepEqual(await page.evaluate(() => window.launcherPage.gameExitCodes), [1], messages.join('\n'));
      assert.equal(await waitForScreen(page, native['004.png']), 0);
      assert.equal(await page.evaluate(() => document.getElementById('progress').hidden), true);
      await page.close();
    } finally {
      await slow.close();
    }
  });
});
