// What the page's tests share: a static file server on 127.0.0.1 for the built page, the
// system's Chromium through puppeteer-core, the native launcher's snapshots to compare with.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import puppeteer from 'puppeteer-core';

const here = new URL('.', import.meta.url).pathname;
export const repository = normalize(join(here, '..', '..'));
export const webDirectory = process.env.LAUNCHER_WEB_DIR || join(repository, 'build', 'web');
const nativeBuild = process.env.LAUNCHER_NATIVE_BUILD || join(repository, 'build', 'ci');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.png': 'image/png',
  '.zip': 'application/zip',
};

// Serves `root` (and any extra files by URL path: their bytes, or a function that answers the
// request itself) until closed; `delays` holds the milliseconds a path's answer waits.
export async function serve(root, extra = {}, delays = {}) {
  const server = createServer(async (request, response) => {
    let path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    if (path.endsWith('/')) path += 'index.html';
    if (delays[path]) await new Promise((resolve) => setTimeout(resolve, delays[path]));
    let body = extra[path];
    if (typeof body === 'function') {
      body(request, response);
      return;
    }
    if (body === undefined) {
      const file = normalize(join(root, path));
      try {
        if (!file.startsWith(root)) throw new Error('outside');
        body = readFileSync(file);
      } catch {
        response.writeHead(404).end();
        return;
      }
    }
    response.writeHead(200, { 'content-type': types[extname(path)] || 'application/octet-stream' });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    extra,
    close: () => {
      const closed = new Promise((r) => server.close(r));
      server.closeAllConnections();
      return closed;
    },
  };
}

export async function launchBrowser() {
  const args = ['--mute-audio'];
  // Chromium's sandbox does not run as root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
  });
}

// The native launcher's headless snapshots of a run with `keys`, as {name: PNG bytes} and the
// speaker's WAV.
export function nativeRun(keys, exitCode = 0) {
  const directory = mkdtempSync(join(tmpdir(), 'launcher-web-test-'));
  try {
    execFileSync(
      join(nativeBuild, 'src', 'app', 'launcher'),
      ['--frontend', 'headless', '--dir', join(nativeBuild, 'demo'), '--record', directory, '--keys', keys],
      { env: { ...process.env, ZK2_EXIT_CODE: String(exitCode) }, stdio: ['ignore', 'ignore', 'pipe'] },
    );
    const files = {};
    for (const name of execFileSync('ls', [directory]).toString().split('\n').filter(Boolean)) {
      files[name] = readFileSync(join(directory, name));
    }
    return files;
  } finally {
    rmSync(directory, { recursive: true, force: true });
  }
}

// How many pixels of the page's screen (its frame at the PC's resolution) differ from a PNG;
// -1 when the sizes differ.
// Channels within `tolerance` of each other count as equal.
export async function differingPixels(page, png, tolerance = 0) {
  return page.evaluate(async (base64, slack) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const frame = window.launcherPage.frame;
    if (bitmap.width !== frame.width || bitmap.height !== frame.height) return -1;
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const want = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const have = frame.getContext('2d').getImageData(0, 0, frame.width, frame.height).data;
    let differing = 0;
    for (let i = 0; i < want.length; i += 4) {
      if (Math.abs(want[i] - have[i]) > slack || Math.abs(want[i + 1] - have[i + 1]) > slack ||
          Math.abs(want[i + 2] - have[i + 2]) > slack) {
        differing += 1;
      }
    }
    return differing;
  }, png.toString('base64'), tolerance);
}

// Waits until the page's screen equals the PNG; the last count of differing pixels otherwise.
export async function waitForScreen(page, png, timeoutMs = 5000, tolerance = 0) {
  const until = Date.now() + timeoutMs;
  let differing = -1;
  while (Date.now() < until) {
    differing = await differingPixels(page, png, tolerance);
    if (differing === 0) return 0;
    await new Promise((r) => setTimeout(r, 25));
  }
  return differing;
}

export async function openPage(browser, url) {
  const page = await browser.newPage();
  const messages = [];
  page.on('console', (message) => messages.push(message.text()));
  page.on('pageerror', (error) => messages.push(`page error: ${error.message}`));
  await page.goto(url);
  await page.waitForFunction(() => window.launcherPage && window.launcherPage.framesShown > 0, {
    timeout: 10000,
  });
  return { page, messages };
}

// Mono 16-bit PCM samples and rate of a WAV file.
export function readWav(bytes) {
  let at = 12;
  let rate = 0;
  while (at + 8 <= bytes.length) {
    const id = bytes.toString('ascii', at, at + 4);
    const size = bytes.readUInt32LE(at + 4);
    if (id === 'fmt ') rate = bytes.readUInt32LE(at + 12);
    if (id === 'data') {
      const samples = new Int16Array(size / 2);
      for (let i = 0; i < samples.length; i += 1) samples[i] = bytes.readInt16LE(at + 8 + 2 * i);
      return { rate, samples };
    }
    at += 8 + size + (size % 2);
  }
  throw new Error('no data in the WAV file');
}

// The sounding stretch of a sample stream: its length in seconds and its pitch in Hz, from the
// upward zero crossings between the first and the last.
export function tone(samples, rate) {
  const threshold = 0.05 * Math.max(...samples.map(Math.abs));
  const first = samples.findIndex((s) => Math.abs(s) > threshold);
  const last = samples.length - 1 - [...samples].reverse().findIndex((s) => Math.abs(s) > threshold);
  const crossings = [];
  for (let i = first + 1; i <= last; i += 1) {
    if (samples[i - 1] < 0 && samples[i] >= 0) crossings.push(i - samples[i] / (samples[i] - samples[i - 1]));
  }
  const periods = crossings.length - 1;
  return {
    seconds: (last - first + 1) / rate,
    hz: periods > 0 ? (periods * rate) / (crossings[crossings.length - 1] - crossings[0]) : 0,
  };
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// A zip archive of {path: bytes}, its entries stored as they are.
export function zipOf(files) {
  return zipOfEntries(Object.entries(files).map(([path, data]) => ({ path, data })));
}

// A zip archive of entries {path, data} as given: `packed` (the bytes stored, `data` when not
// given), `method` (0 stored, 8 deflated), `flags`, and what the directory states of them,
// `crc` and `size` (those of `data` when not given); `count` is the count at the directory's end.
export function zipOfEntries(entries, { count = entries.length } = {}) {
  const locals = [];
  const centrals = [];
  let offset = 0;
  for (const entry of entries) {
    const { path, data = Buffer.alloc(0), method = 0, flags = 0 } = entry;
    const packed = Buffer.from(entry.packed ?? data);
    const crc = entry.crc ?? crc32(data);
    const size = entry.size ?? data.length;
    const name = Buffer.from(path);
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(20, 4);
    local.writeUInt16LE(flags, 6);
    local.writeUInt16LE(method, 8);
    local.writeUInt32LE(crc, 14);
    local.writeUInt32LE(packed.length, 18);
    local.writeUInt32LE(size, 22);
    local.writeUInt16LE(name.length, 26);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0);
    central.writeUInt16LE(20, 4);
    central.writeUInt16LE(20, 6);
    central.writeUInt16LE(flags, 8);
    central.writeUInt16LE(method, 10);
    central.writeUInt32LE(crc, 16);
    central.writeUInt32LE(packed.length, 20);
    central.writeUInt32LE(size, 24);
    central.writeUInt16LE(name.length, 28);
    central.writeUInt32LE(offset, 42);
    locals.push(local, name, packed);
    centrals.push(central, name);
    offset += 30 + name.length + packed.length;
  }
  const directory = Buffer.concat(centrals);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(count & 0xffff, 8);
  end.writeUInt16LE(count & 0xffff, 10);
  end.writeUInt32LE(directory.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, directory, end]);
}

// The demo's pictures, from the built page.
export function demoPictures() {
  const pictures = {};
  for (const name of ['dm96.c', 'dm96.v', 'dm97.c', 'dm97.v']) {
    pictures[name] = readFileSync(join(webDirectory, 'demo', name));
  }
  return pictures;
}

// From now on, every frame that the page shows compared with a PNG brought to the frame's size
// (the emulator's frames come at its own size, with its own 6-bit to 8-bit colour levels): for
// each, whether the emulator showed it, the share of its pixels equal to the PNG's, the share
// within 8 levels, and that share in the top-left corner of 4 x 1 character cells, where a DOS
// prompt would be. They gather in `launcherPage.framesSeen`.
export async function watchFrames(page, png) {
  await page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const wanted = new Map();
    const seen = [];
    const launcherPage = window.launcherPage;
    launcherPage.framesSeen = seen;
    launcherPage.onFrame = (game) => {
      const { frame } = launcherPage;
      const { width, height } = frame;
      if (!wanted.has(`${width}x${height}`)) {
        const context = new OffscreenCanvas(width, height).getContext('2d');
        context.imageSmoothingEnabled = false;
        context.drawImage(bitmap, 0, 0, width, height);
        wanted.set(`${width}x${height}`, context.getImageData(0, 0, width, height).data);
      }
      const want = wanted.get(`${width}x${height}`);
      const have = frame.getContext('2d').getImageData(0, 0, width, height).data;
      const [cornerWidth, cornerHeight] = [Math.round(width / 10), Math.round(height / 25)];
      let equal = 0;
      let alike = 0;
      let black = 0;
      let cornerAlike = 0;
      for (let y = 0; y < height; y += 1) {
        for (let x = 0; x < width; x += 1) {
          const i = 4 * (y * width + x);
          const d = Math.max(Math.abs(want[i] - have[i]), Math.abs(want[i + 1] - have[i + 1]),
            Math.abs(want[i + 2] - have[i + 2]));
          if (d === 0) equal += 1;
          if (have[i] === 0 && have[i + 1] === 0 && have[i + 2] === 0) black += 1;
          if (d <= 8) {
            alike += 1;
            if (x < cornerWidth && y < cornerHeight) cornerAlike += 1;
          }
        }
      }
      seen.push({ game, equal: equal / (width * height), alike: alike / (width * height),
        black: black / (width * height),
        corner: cornerAlike / (cornerWidth * cornerHeight) });
    };
  }, png.toString('base64'));
}

// How many pixels of two PNGs differ, as the page's browser decodes them; -1 when the sizes differ.
export async function differingPngPixels(page, a, b) {
  return page.evaluate(async (first, second) => {
    const pixels = async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      context.drawImage(bitmap, 0, 0);
      return context.getImageData(0, 0, bitmap.width, bitmap.height);
    };
    const [x, y] = [await pixels(first), await pixels(second)];
    if (x.width !== y.width || x.height !== y.height) return -1;
    let differing = 0;
    for (let i = 0; i < x.data.length; i += 4) {
      if (x.data[i] !== y.data[i] || x.data[i + 1] !== y.data[i + 1] || x.data[i + 2] !== y.data[i + 2]) {
        differing += 1;
      }
    }
    return differing;
  }, a.toString('base64'), b.toString('base64'));
}

// Drops files or folders of this machine on the page through Chromium's own drag input, as a
// drag from a file manager arrives: a folder comes as a directory entry.
export async function dropPaths(page, paths) {
  const session = await page.createCDPSession();
  try {
    const data = { items: [], files: paths, dragOperationsMask: 1 };
    for (const type of ['dragEnter', 'dragOver', 'drop']) {
      await session.send('Input.dispatchDragEvent', { type, x: 100, y: 100, data });
    }
  } finally {
    await session.detach();
  }
}

// Where the page's screen canvas differs from its frame in the middle of the PC's pixels (the
// middle 40% each way), as {checked, differing}: enlarged by a whole factor and then to the
// aspect, a pixel keeps its own colour there; smoothed straight to the aspect, it does not.
export async function blurredPixelMiddles(page) {
  return page.evaluate(() => {
    const screen = document.getElementById('screen');
    const frame = window.launcherPage.frame;
    const want = frame.getContext('2d').getImageData(0, 0, frame.width, frame.height).data;
    const have = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
    const middle = (position) => position % 1 >= 0.3 && position % 1 <= 0.7;
    let checked = 0;
    let differing = 0;
    for (let y = 0; y < screen.height; y += 1) {
      const v = ((y + 0.5) * frame.height) / screen.height;
      if (!middle(v)) continue;
      for (let x = 0; x < screen.width; x += 1) {
        const u = ((x + 0.5) * frame.width) / screen.width;
        if (!middle(u)) continue;
        const i = 4 * (y * screen.width + x);
        const j = 4 * (Math.floor(v) * frame.width + Math.floor(u));
        checked += 1;
        if (have[i] !== want[j] || have[i + 1] !== want[j + 1] || have[i + 2] !== want[j + 2]) differing += 1;
      }
    }
    return { checked, differing };
  });
}

// Code page 437's glyphs, as the PC's character ROM draws them.
const cp437Low = '\u0020\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640\u266A\u266B\u263C' +
  '\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193\u2192\u2190\u221F\u2194\u25B2\u25BC';
const cp437High = 'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐' +
  '└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0';
export function cp437(byte) {
  if (byte < 0x20) return cp437Low[byte];
  if (byte === 0x7f) return '\u2302';
  return byte < 0x80 ? String.fromCharCode(byte) : cp437High[byte - 0x80];
}

// The text that a snapshot of the text screen (NNN-text.bin: a character and an attribute for
// each of 80 x 25 cells) shows: each row up to its last cell that shows something (neither a
// blank, 00h, 20h or FFh, nor in its background's colour), a cell that shows nothing as a
// space, rows that show nothing left off.
export function textOfSnapshot(bytes) {
  const rows = [];
  for (let row = 0; row < 25; row += 1) {
    const shows = (column) => {
      const [character, attribute] = [bytes[(row * 80 + column) * 2], bytes[(row * 80 + column) * 2 + 1]];
      return ![0x00, 0x20, 0xff].includes(character) && (attribute & 0x0f) !== ((attribute >> 4) & 0x07);
    };
    let end = 80;
    while (end > 0 && !shows(end - 1)) end -= 1;
    if (end === 0) continue;
    let line = '';
    for (let column = 0; column < end; column += 1) line += shows(column) ? cp437(bytes[(row * 80 + column) * 2]) : ' ';
    rows.push(line);
  }
  return rows.join('\n');
}
