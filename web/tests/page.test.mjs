// The page in headless Chromium: the same screens and the same beep as the native launcher.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  blurredPixelMiddles, demoPictures, differingPngPixels, dropPaths, launchBrowser, nativeRun, openPage, readWav,
  serve, tone, waitForScreen, watchFrames, webDirectory, zipOf,
} from './harness.mjs';

// A DOS program that lets a second of BIOS clock ticks pass, then ends with exit code 1:
//   mov ah, 0; int 1Ah; mov bx, dx
//   wait: mov ah, 0; int 1Ah; sub dx, bx; cmp dx, 18; jb wait
//   mov ax, 4C01h; int 21h
const secondThenOne = Buffer.from([
  0xb4, 0x00, 0xcd, 0x1a, 0x89, 0xd3, 0xb4, 0x00, 0xcd, 0x1a, 0x29, 0xda, 0x83, 0xfa, 0x12, 0x72,
  0xf5, 0xb8, 0x01, 0x4c, 0xcd, 0x21,
]);

describe('the page', () => {
  let server;
  let browser;
  before(async () => {
    // An episode as an archive page would offer it: a zip of its folder, names in upper case.
    const episode = {};
    for (const [name, data] of Object.entries(demoPictures())) episode[`EPISODE/${name.toUpperCase()}`] = data;
    episode['EPISODE/ZK2.EXE'] = secondThenOne;
    server = await serve(webDirectory, { '/episodes/test.zip': zipOf(episode) });
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  test('shows the title screen as the native launcher draws it', async () => {
    const native = nativeRun('esc');
    const { page, messages } = await openPage(browser, server.url);
    assert.equal(await waitForScreen(page, native['001.png']), 0, messages.join('\n'));
    const firstFrameMs = await page.evaluate(() => window.launcherPage.firstFrameAt);
    console.log(`title screen drawn ${firstFrameMs.toFixed(0)} ms after the page's navigation began`);
    await page.close();
  });

  test("'b' shows picture 96 as the native launcher does", async () => {
    const native = nativeRun('b,x');
    const { page, messages } = await openPage(browser, server.url);
    await page.keyboard.press('b');
    assert.equal(await waitForScreen(page, native['002.png']), 0, `picture 96\n${messages.join('\n')}`);
    await page.close();
  });

  test('ESC reaches the exit screen and the run ends with 0', async () => {
    const native = nativeRun('esc');
    const { page } = await openPage(browser, server.url);
    await page.keyboard.press('Escape');
    assert.equal(await waitForScreen(page, native['002.png']), 0);
    await page.waitForFunction(() => window.launcherPage.ended !== null);
    assert.equal(await page.evaluate(() => window.launcherPage.ended), 0);
    await page.close();
  });

  test('after a click the beep has the pitch and length of the native WAV', async () => {
    const wav = readWav(nativeRun('a,x')['speaker.wav']);
    const want = tone([...wav.samples].map((s) => s / 32768), wav.rate);
    const { page } = await openPage(browser, server.url);
    await page.click('#stage');
    await page.keyboard.press('a');
    await page.waitForFunction(() => window.launcherPage.frame.width === 320, { timeout: 5000 });
    const heard = await page.evaluate(() => {
      const tap = window.launcherPage.audioTap;
      return { rate: tap[0]?.rate ?? 0, samples: tap.flatMap((chunk) => [...chunk.samples]) };
    });
    assert.equal(heard.rate, wav.rate);
    const got = tone(heard.samples, heard.rate);
    assert.ok(Math.abs(want.hz - 2386.364) < 2, `native pitch ${want.hz} Hz`);
    assert.ok(Math.abs(got.hz - want.hz) < 0.5, `pitch ${got.hz} Hz, native ${want.hz} Hz`);
    assert.ok(Math.abs(got.seconds - want.seconds) < 0.001, `length ${got.seconds} s, native ${want.seconds} s`);
    assert.equal(await page.evaluate(() => document.getElementById('sound-note').hidden), true);
    await page.close();
  });

  test('a zip named in the address runs its DOS game; exit code 1 gives the continuation screen', async () => {
    const native = nativeRun('b,x,y', 1);
    const { page, messages } = await openPage(browser, `${server.url}?zip=episodes/test.zip`);
    await page.keyboard.press('b');
    assert.equal(await waitForScreen(page, native['002.png']), 0, `picture 96\n${messages.join('\n')}`);
    await watchFrames(page, native['003.png']);
    // The game's second is longer than the emulator may take for one answer: a game that runs
    // long is not an emulator that stopped answering.
    await page.evaluate(() => { window.launcherPage.stallMs = 500; });
    await page.keyboard.press('x');
    await page.waitForFunction(() => window.launcherPage.gameExitCodes.length > 0, { timeout: 20000 });
    // Picture 97 came before the game, which may follow it at once (the emulator was fetched
    // while the first picture was up).
    const launcherFrames = (await page.evaluate(() => window.launcherPage.framesSeen)).filter((f) => !f.game);
    assert.ok(launcherFrames.some((f) => f.equal === 1), `picture 97\n${messages.join('\n')}`);
    // The game found the launcher's screen: from the emulator's first frame to its last, black
    // (the screen loader holds the colours black for a few frames after its mode set) or picture
    // 97 as its DOSBox draws it, with nothing of DOSBox's own over it (its prompt once the batch
    // file has ended, in the top-left corner, where a game that writes nothing leaves the cursor).
    const frames = (await page.evaluate(() => window.launcherPage.framesSeen)).filter((f) => f.game);
    assert.ok(frames.some((f) => f.alike > 0.9), `picture 97 never came: ${JSON.stringify(frames)}`);
    assert.ok(frames.every((f) => f.black === 1 || (f.alike > 0.9 && f.corner === 1)),
      JSON.stringify(frames));
    assert.deepEqual(await page.evaluate(() => window.launcherPage.gameExitCodes), [1]);
    assert.equal(await waitForScreen(page, native['004.png']), 0, `continuation\n${messages.join('\n')}`);
    // A key pressed during the continuation screen's short pause is dropped, as on the PC.
    await new Promise((resolve) => setTimeout(resolve, 300));
    await page.keyboard.press('y');
    assert.equal(await waitForScreen(page, native['005.png']), 0, `exit screen\n${messages.join('\n')}`);
    await page.close();
  });

  test("the demo's DOS stand-in starts in the emulator while picture 96 waits, and a key typed before it shows reaches it: 1 gives the continuation screen", async () => {
    const native = nativeRun('b,x,y', 1);
    const { page, messages } = await openPage(browser, server.url);
    await page.keyboard.press('b');
    assert.equal(await waitForScreen(page, native['002.png']), 0, messages.join('\n'));
    // Its DOSBox starts while picture 96 waits for its key, and it is the one the game runs in.
    await page.waitForFunction(() => window.launcherPage.emulatorStarts.length > 0, { timeout: 20000 });
    assert.equal(await page.evaluate(() => window.launcherPage.game.running), false);
    // The key after picture 96 and the game's 1 at once, as the screen's own keys come: the 1 is
    // typed before the game can have started.
    await page.evaluate(() => {
      const stage = document.getElementById('stage');
      for (const [key, code] of [['x', 'KeyX'], ['1', 'Digit1']]) {
        for (const type of ['keydown', 'keyup']) {
          stage.dispatchEvent(new KeyboardEvent(type, { key, code, bubbles: true, cancelable: true }));
        }
      }
    });
    await page.waitForFunction(() => window.launcherPage.gameExitCodes.length > 0, { timeout: 20000 });
    assert.deepEqual(await page.evaluate(() => window.launcherPage.gameExitCodes), [1], messages.join('\n'));
    assert.deepEqual(await page.evaluate(() => window.launcherPage.emulatorStarts.map((s) => s.early)), [true]);
    assert.equal(await waitForScreen(page, native['004.png']), 0, messages.join('\n'));
    await page.close();
  });

  test('an episode picked as a zip replaces the demo; its names are found whatever their case; with no game in it, picture 97 shows before the end', async () => {
    const native = nativeRun('b,x');
    const directory = mkdtempSync(join(tmpdir(), 'launcher-web-pick-'));
    try {
      const episode = {};
      for (const [name, data] of Object.entries(demoPictures())) {
        episode[`Folder/${name[0].toUpperCase()}${name.slice(1, -1)}${name.slice(-1).toUpperCase()}`] = data;
      }
      const zip = join(directory, 'Episode.ZIP');
      writeFileSync(zip, zipOf(episode));
      const { page, messages } = await openPage(browser, server.url);
      const input = await page.$('#pick-zip');
      await input.uploadFile(zip);
      await page.waitForFunction(() => window.launcherPage.runs === 2, { timeout: 5000 });
      await page.waitForFunction(() => window.launcherPage.framesShown > 1, { timeout: 5000 });
      await page.keyboard.press('b');
      assert.equal(await waitForScreen(page, native['002.png']), 0, messages.join('\n'));
      await watchFrames(page, native['003.png']);
      await page.keyboard.press('x');
      await page.waitForFunction(() => window.launcherPage.ended !== null, { timeout: 5000 });
      assert.match(await page.evaluate(() => window.launcherPage.notices.join('\n')), /cannot start the game/);
      const frames = await page.evaluate(() => window.launcherPage.framesSeen);
      assert.ok(frames.some((f) => !f.game && f.equal === 1), JSON.stringify(frames));
      await page.close();
    } finally {
      rmSync(directory, { recursive: true, force: true });
    }
  });

  test('a folder dropped on the page replaces the demo, all of its tree; its names are found whatever their case', async () => {
    const native = nativeRun('b,x');
    const directory = mkdtempSync(join(tmpdir(), 'launcher-web-drop-'));
    try {
      const folder = join(directory, 'Episode');
      mkdirSync(join(folder, 'Extras'), { recursive: true });
      for (const [name, data] of Object.entries(demoPictures())) writeFileSync(join(folder, name.toUpperCase()), data);
      writeFileSync(join(folder, 'Extras', 'Notes.txt'), 'not for the launcher\n');
      const { page, messages } = await openPage(browser, server.url);
      await dropPaths(page, [folder]);
      await page.waitForFunction(() => window.launcherPage.runs === 2, { timeout: 5000 });
      const episode = await page.evaluate(() => window.launcherPage.episode);
      assert.deepEqual(episode.sort(), ['DM96.C', 'DM96.V', 'DM97.C', 'DM97.V', 'Extras/Notes.txt']);
      await page.waitForFunction(() => window.launcherPage.framesShown > 1, { timeout: 5000 });
      await page.keyboard.press('b');
      assert.equal(await waitForScreen(page, native['002.png']), 0, messages.join('\n'));
      await page.close();
    } finally {
      rmSync(directory, { recursive: true, force: true });
    }
  });

  test('the screenshot button saves the screen as the native launcher\'s PNG shows it', async () => {
    const native = nativeRun('esc');
    const directory = mkdtempSync(join(tmpdir(), 'launcher-web-download-'));
    const session = await browser.target().createCDPSession();
    try {
      await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: directory });
      const { page } = await openPage(browser, server.url);
      assert.equal(await waitForScreen(page, native['001.png']), 0);
      await page.click('#screenshot');
      let saved = [];
      for (const until = Date.now() + 5000; saved.length === 0 && Date.now() < until;) {
        await new Promise((resolve) => setTimeout(resolve, 50));
        saved = readdirSync(directory).filter((name) => name.endsWith('.png'));
      }
      assert.equal(saved.length, 1, `downloaded: ${readdirSync(directory).join(', ')}`);
      assert.match(saved[0], /^launcher-\d{4}-\d{2}-\d{2}-\d{6}\.png$/);
      assert.equal(await differingPngPixels(page, readFileSync(join(directory, saved[0])), native['001.png']), 0);
      await page.close();
    } finally {
      await session.send('Browser.setDownloadBehavior', { behavior: 'default' });
      await session.detach();
      rmSync(directory, { recursive: true, force: true });
    }
  });

  test('full screen holds the screen alone, still 4:3 and sharp', async () => {
    const native = nativeRun('esc');
    const { page } = await openPage(browser, server.url);
    // Two device pixels to a layout pixel: full screen (800 x 600) enlarges the PC's pixels by 2
    // before the step to the aspect.
    await page.setViewport({ width: 800, height: 600, deviceScaleFactor: 2 });
    assert.equal(await waitForScreen(page, native['001.png']), 0);
    await page.click('#fullscreen');
    await page.waitForFunction(() => {
      const stage = document.getElementById('stage');
      const screen = document.getElementById('screen');
      const box = screen.getBoundingClientRect();
      return document.fullscreenElement === stage && stage.clientWidth === window.innerWidth &&
        stage.clientHeight === window.innerHeight &&
        (Math.abs(box.width - stage.clientWidth) < 1 || Math.abs(box.height - stage.clientHeight) < 1) &&
        screen.width === Math.round(box.width * window.devicePixelRatio);
    }, { timeout: 5000 });
    const box = await page.evaluate(() => {
      const area = document.getElementById('stage').getBoundingClientRect();
      const screen = document.getElementById('screen');
      const { left, top, width, height } = screen.getBoundingClientRect();
      return { area: [area.width, area.height], left, top, width, height, store: [screen.width, screen.height] };
    });
    assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.005, JSON.stringify(box));
    assert.ok(box.width === box.area[0] || box.height === box.area[1], JSON.stringify(box));
    assert.ok(Math.abs(2 * box.left + box.width - box.area[0]) <= 1, JSON.stringify(box));
    assert.ok(Math.abs(2 * box.top + box.height - box.area[1]) <= 1, JSON.stringify(box));
    assert.deepEqual(box.store, [Math.round(2 * box.width), Math.round(2 * box.height)]);
    const blur = await blurredPixelMiddles(page);
    assert.ok(blur.checked > 100000, JSON.stringify(blur));
    assert.equal(blur.differing, 0, JSON.stringify(blur));
    await page.close();
  });
});
