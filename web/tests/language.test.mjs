// The page in the visitor's language: its own words and the program's, from the browser's
// languages or the visitor's choice, which the page remembers.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { demoPictures, launchBrowser, serve, webDirectory, zipOf } from './harness.mjs';

const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

describe('the page in the visitor\'s language', () => {
  let server;
  let browser;
  before(async () => {
    // Only the CGA pictures and no game: MCGA's pictures are not found, and the game cannot start.
    const { 'dm96.c': dm96, 'dm97.c': dm97 } = demoPictures();
    server = await serve(webDirectory, { '/episodes/cga.zip': zipOf({ 'dm96.c': dm96, 'dm97.c': dm97 }) });
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  // A page whose browser says `languages`.
  async function pageIn(context, languages) {
    const page = await context.newPage();
    if (languages) {
      await page.evaluateOnNewDocument((said) => {
        Object.defineProperty(navigator, 'languages', { get: () => said });
        Object.defineProperty(navigator, 'language', { get: () => said[0] });
      }, languages);
    }
    return page;
  }

  const cases = [
    {
      name: 'Spanish from the browser',
      languages: ['es-ES', 'es', 'en'],
      start: 'Iniciar',
      picture: 'dm96.v: no se encuentra en la carpeta del episodio',
      game: 'no se puede iniciar el juego: no existe el archivo zk2.exe en la carpeta del episodio',
      missing: '“episodes/none.zip” no está en este sitio (404 Not Found).',
    },
    {
      name: 'English where the browser asks for a language without a catalogue',
      languages: ['de-DE', 'de'],
      start: 'Start',
      picture: "dm96.v: not found in the episode's folder",
      game: "cannot start the game: no file zk2.exe in the episode's folder",
      missing: '“episodes/none.zip” is not on this site (404 Not Found).',
    },
  ];
  for (const c of cases) {
    test(`${c.name}: the page's words, a picture's notice and a game that cannot start`, async () => {
      const context = await browser.createBrowserContext();
      try {
        const page = await pageIn(context, c.languages);
        await page.goto(`${server.url}?zip=episodes/cga.zip`);
        await page.waitForFunction(() => window.launcherPage.framesShown > 0, { timeout: 10000 });
        assert.equal(await page.evaluate(() => document.getElementById('start').textContent), c.start);
        await page.keyboard.press('b');
        await page.waitForFunction(() => window.launcherPage.notices.length > 0, { timeout: 5000 });
        await wait(200);
        await page.keyboard.press('x');
        await page.waitForFunction(() => window.launcherPage.ended !== null, { timeout: 10000 });
        const notices = await page.evaluate(() => window.launcherPage.notices);
        assert.equal(notices[0], c.picture, notices.join('\n'));
        assert.equal(notices.at(-1), c.game, notices.join('\n'));
        assert.equal(await page.evaluate(() => document.getElementById('status').textContent), c.game);

        await page.goto(`${server.url}?zip=episodes/none.zip`);
        await page.waitForFunction(() => document.getElementById('status').textContent !== '', { timeout: 5000 });
        assert.equal(await page.evaluate(() => document.getElementById('status').textContent), c.missing);
      } finally {
        await context.close();
      }
    });
  }

  test('the language chosen on the page holds for the next visit, whatever the browser says', async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await pageIn(context, ['en-US', 'en']);
      await page.goto(server.url);
      await page.waitForFunction(() => window.launcherPage.framesShown > 0, { timeout: 10000 });
      assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
      await Promise.all([page.waitForNavigation(), page.select('#language', 'es')]);
      await page.waitForFunction(() => window.launcherPage.framesShown > 0, { timeout: 10000 });
      const again = await pageIn(context, ['en-US', 'en']);
      await again.goto(server.url);
      await again.waitForFunction(() => window.launcherPage.framesShown > 0, { timeout: 10000 });
      const shown = await again.evaluate(() => ({
        lang: document.documentElement.lang,
        start: document.getElementById('start').textContent,
        chosen: document.getElementById('language').value,
      }));
      assert.deepEqual(shown, { lang: 'es', start: 'Iniciar', chosen: 'es' });
    } finally {
      await context.close();
    }
  });
});
