// What zip bombs cost the page: the tab's memory at its peak (the resident memory of its renderer
// processes) and the longest gap between two frames while the page reads a bomb picked as a zip,
// beside the page with the demo's title up; for the page built from this tree, and for another
// build (BEFORE=DIR, the 1 MB bomb only: the others take gigabytes there).
//   node bench/zips.mjs   (after scripts/web --build-only)
import { readdirSync, readFileSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { deflateRawSync } from 'node:zlib';
import { launchBrowser, openPage, serve, webDirectory, zipOfEntries } from '../tests/harness.mjs';

const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const gib = 1 << 30;
// One deflated GiB of zeros (about 1 MB), the entry of every bomb.
const packed = deflateRawSync(Buffer.alloc(gib), { level: 9 });
const bomb = (entries) => zipOfEntries(Array.from({ length: entries }, (_, n) => ({
  path: `ZERO${n}.BIN`, method: 8, packed, size: gib, crc: 0 })));
const bombs = [['1 MB, 1 GiB unpacked', bomb(1)], ['3 MB, 3 GiB', bomb(3)], ['4 MB, four entries of 1 GiB', bomb(4)]];

// The resident memory of the browser's renderer processes, in MB.
function rendererMemory(browserPid) {
  let total = 0;
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const command = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!command.includes('--type=renderer')) continue;
      const status = readFileSync(`/proc/${pid}/status`, 'utf8');
      const parent = Number(/PPid:\s+(\d+)/.exec(status)[1]);
      if (parent !== browserPid && !readFileSync(`/proc/${parent}/cmdline`, 'utf8').includes('--type=zygote')) continue;
      total += Number(/VmRSS:\s+(\d+)/.exec(status)[1]) / 1024;
    } catch {
      // gone meanwhile
    }
  }
  return total;
}

async function measure(browser, url, zip, name) {
  const { page } = await openPage(browser, url);
  await wait(1000);
  const idle = rendererMemory(browser.process().pid);
  if (!zip) {
    await page.close();
    return { idle };
  }
  const directory = mkdtempSync(join(tmpdir(), 'launcher-bench-zip-'));
  const file = join(directory, 'bomb.zip');
  writeFileSync(file, zip);
  await page.evaluate(() => {
    const launcherPage = window.launcherPage;
    launcherPage.longestGap = 0;
    let last = performance.now();
    const tick = (now) => {
      launcherPage.longestGap = Math.max(launcherPage.longestGap, now - last);
      last = now;
      launcherPage.ticking = requestAnimationFrame(tick);
    };
    launcherPage.ticking = requestAnimationFrame(tick);
    document.getElementById('status').textContent = '';
  });
  let peak = idle;
  const input = await page.$('#pick-zip');
  const started = Date.now();
  await input.uploadFile(file);
  let said = '';
  while (Date.now() - started < 30000) {
    peak = Math.max(peak, rendererMemory(browser.process().pid));
    said = await page.evaluate(() => document.getElementById('status').textContent).catch(() => 'the tab crashed');
    const runs = await page.evaluate(() => window.launcherPage.runs).catch(() => 0);
    if (said !== '' || runs > 1) break;
    await wait(50);
  }
  const seconds = (Date.now() - started) / 1000;
  await wait(300);
  const gap = await page.evaluate(() => window.launcherPage.longestGap).catch(() => NaN);
  await page.close().catch(() => {});
  rmSync(directory, { recursive: true, force: true });
  return { name, idle, peak, gap, seconds, said };
}

const browser = await launchBrowser();
console.log('| build | zip | tab memory at its peak (MB) | with the demo up (MB) | longest frame gap (ms) | answered after (s) | what the page said |');
console.log('|---|---|---|---|---|---|---|');
const builds = [['this tree', webDirectory, bombs]];
if (process.env.BEFORE) builds.unshift(['before', process.env.BEFORE, bombs.slice(0, 1)]);
for (const [build, directory, list] of builds) {
  const server = await serve(directory);
  for (const [name, zip] of list) {
    const r = await measure(browser, server.url, zip, name);
    console.log(`| ${build} | ${name} | ${r.peak.toFixed(0)} | ${r.idle.toFixed(0)} | ${r.gap.toFixed(0)} | ${r.seconds.toFixed(1)} | ${r.said.slice(0, 110)} |`);
  }
  await server.close();
}
await browser.close();
