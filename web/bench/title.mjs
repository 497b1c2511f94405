// How soon the page shows the title screen, against how soon the emulator shows the first frame
// of a DOS program started in the same page; and what the page's own files weigh gzipped.
// The same for another build beside it (BEFORE=DIR), in the same run.
//   node bench/title.mjs [RUNS]   (after scripts/web --build-only)
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launchBrowser, serve, webDirectory } from '../tests/harness.mjs';

const runs = Number(process.argv[2] || 9);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const ours = ['launcher.wasm.gz', 'launcher.js', 'launcher-page.js', 'launcher-page.css', 'index.html',
  'service-worker.js'];
let gzipped = 0;
for (const name of ours) {
  const bytes = readFileSync(join(webDirectory, name));
  gzipped += name.endsWith('.gz') ? bytes.length : gzipSync(bytes, { level: 9 }).length;
}
console.log(`our files gzipped: ${(gzipped / 1024).toFixed(1)} KiB (${ours.join(', ')})`);

const browser = await launchBrowser();
const builds = [['this tree', webDirectory]];
if (process.env.BEFORE) builds.unshift(['before', process.env.BEFORE]);
for (const [name, directory] of builds) {
  const server = await serve(directory);
  const title = [];
  const emulator = [];
  for (let run = 0; run < runs; run += 1) {
    const page = await browser.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => window.launcherPage.firstFrameAt !== null, { timeout: 10000 });
    title.push(await page.evaluate(() => window.launcherPage.firstFrameAt));
    await page.close();

    // The emulator's own start in the same page: loading it, then DOSBox up to its first frame
    // for a program that sets mode 13h and waits a second.
    const other = await browser.newPage();
    await other.goto(server.url);
    emulator.push(
      await other.evaluate(async () => {
        const started = performance.now();
        const launcherPage = window.launcherPage;
        let emulators;
        if (launcherPage.emulator) {
          emulators = await launcherPage.emulator.load();
        } else {
          await launcherPage.loadScript('emulators/emulators.js');
          emulators = window.emulators;
          emulators.pathPrefix = new URL('emulators/', window.location.href).href;
        }
        const program = new Uint8Array([0xb8, 0x13, 0x00, 0xcd, 0x10, 0xb4, 0x00, 0xcd, 0x1a, 0x89,
          0xd3, 0xb4, 0x00, 0xcd, 0x1a, 0x29, 0xda, 0x83, 0xfa, 0x12, 0x72, 0xf5, 0xb8, 0x00, 0x4c,
          0xcd, 0x21]);
        const ci = await emulators.dosboxDirect([
          { dosboxConf: '[autoexec]\nmount c game\nc:\nGAME.COM\n', jsdosConf: { version: '8' } },
          { path: 'game/GAME.COM', contents: program },
        ]);
        const first = await new Promise((resolve) => ci.events().onFrame(() => resolve(performance.now())));
        await ci.exit();
        return first - started;
      }),
    );
    await other.close();
  }
  await server.close();
  console.log(`${name}: title screen after navigation start: median ${median(title).toFixed(0)} ms over ${runs} loads (${title.map((t) => t.toFixed(0)).join(' ')})`);
  console.log(`${name}: emulator's first frame after it is asked for: median ${median(emulator).toFixed(0)} ms (${emulator.map((t) => t.toFixed(0)).join(' ')})`);
}
await browser.close();
