// The launcher's page: the canvas, the sound, the episode's files and the game's emulator around
// the launcher's WebAssembly (launcher.js), which calls `launcherPage` for all of them. Its words
// are in page-words.js, its escaping of names in notice-line.js.
'use strict';

(() => {
  // The WebAssembly that the site keeps gzipped (NAME.gz), unpacked here and compiled as it
  // comes; `counted` sees every packed chunk. A server that unpacks it on the way gives it as it
  // is, which is taken so.
  async function compileGzipped(name, counted = () => {}) {
    const response = await fetch(`${name}.gz`);
    if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
    const total = Number(response.headers.get('content-length')) || 0;
    const [probe, body] = response.body
      .pipeThrough(new TransformStream({
        transform(chunk, controller) {
          counted(chunk.length, total);
          controller.enqueue(chunk);
        },
      }))
      .tee();
    const reader = probe.getReader();
    const { value } = await reader.read();
    reader.cancel().catch(() => {});
    const packed = value && value[0] === 0x1f && value[1] === 0x8b;
    const stream = packed ? body.pipeThrough(new DecompressionStream('gzip')) : body;
    const unpacked = new Response(stream, { headers: { 'content-type': 'application/wasm' } });
    if (WebAssembly.compileStreaming) return WebAssembly.compileStreaming(unpacked);
    return WebAssembly.compile(await unpacked.arrayBuffer());
  }

  // The launcher's WebAssembly is fetched and compiled while the episode's files load; the
  // demo's files, when no other episode is named, are asked for at once too.
  const launcherWasm = compileGzipped('launcher.wasm');
  const demoNames = new URLSearchParams(window.location.search).has('zip') ? [] :
    (document.querySelector('meta[name="launcher-demo"]')?.content || '').split(' ').filter(Boolean);
  const demoFetches = demoNames.map((name) => fetch(`demo/${encodeURIComponent(name)}`).catch(() => null));
  launcherWasm.catch(() => {});
  const launcherScript = new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = 'launcher.js';
    script.onload = resolve;
    script.onerror = () => reject(new Error('launcher.js could not be loaded'));
    document.head.appendChild(script);
  });
  launcherScript.catch(() => {});

  const words = window.launcherWords;
  const { quotedName } = window.launcherText;
  const $ = (id) => document.getElementById(id);
  const parameters = new URLSearchParams(window.location.search);
  const embedded = document.body.classList.contains('embed') || parameters.get('embed') === '1';
  const muted = parameters.get('mute') === '1';
  document.body.classList.toggle('embed', embedded);
  const inFrame = window.parent !== window;

  for (const element of document.querySelectorAll('[data-word]')) {
    element.textContent = words[element.dataset.word];
  }
  for (const element of document.querySelectorAll('[data-label]')) {
    element.setAttribute('aria-label', words[element.dataset.label]);
  }
  // The page's language, and the switch that chooses another (remembered for the next visit).
  const { language } = window.launcherLanguage;
  document.documentElement.lang = language;
  const languageSwitch = $('language');
  for (const [name, shown] of window.launcherLanguage.offered) {
    const option = document.createElement('option');
    option.value = name;
    option.textContent = shown;
    option.lang = name;
    option.selected = name === language;
    languageSwitch.append(option);
  }
  languageSwitch.hidden = window.launcherLanguage.offered.length < 2;
  languageSwitch.addEventListener('change', () => {
    window.launcherLanguage.choose(languageSwitch.value);
    window.location.reload();
  });

  const stage = $('stage');
  const screen = $('screen');
  const screenContext = screen.getContext('2d');
  const statusLine = $('status');
  const soundNote = $('sound-note');
  const panel = $('panel');
  const progress = $('progress');
  const screenText = $('screen-text');

  // The screen as the PC shows it, one canvas pixel per pixel (640 x 400 text, 320 x 200
  // graphics); then the same scaled by a whole factor with no smoothing; then that scaled to the
  // 4:3 box with smoothing. Sharp pixels, no uneven rows, the PC's aspect.
  const frame = document.createElement('canvas');
  frame.width = 640;
  frame.height = 400;
  const frameContext = frame.getContext('2d');
  const sharp = document.createElement('canvas');
  const sharpContext = sharp.getContext('2d');

  const page = {
    framesShown: 0,
    runs: 0,              // launcher runs started on this page
    episode: [],          // the paths of the files of the episode that runs
    firstFrameAt: null,   // ms since the page's navigation started
    audioTap: [],         // every sound given to the audio output: {rate, samples}
    ended: null,          // the launcher's return code once it has ended
    notices: [],
    gameExitCodes: [],
    emulatorStarts: [],   // each start of the emulator's DOSBox: {at, early}, early while the picture waits
    screens: [],          // every screen announced: {screen, text}
    frame,
    onFrame: null,        // called after each frame shown, with true for the emulator's
    stallMs: 10000,       // how long the emulator may leave a question unanswered
  };
  window.launcherPage = page;

  function say(text) {
    statusLine.textContent = text;
  }

  // A message on the canvas itself, for a link that cannot load: what went wrong, what to do.
  function showPanel(text, advice) {
    $('panel-text').textContent = text;
    $('panel-advice').textContent = advice;
    panel.hidden = false;
  }

  function layout() {
    const box = stage.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const width = Math.min(box.width, (box.height * 4) / 3);
    const height = (width * 3) / 4;
    Object.assign(screen.style, {
      left: `${(box.width - width) / 2}px`,
      top: `${(box.height - height) / 2}px`,
      width: `${width}px`,
      height: `${height}px`,
    });
    screen.width = Math.max(1, Math.round(width * ratio));
    screen.height = Math.max(1, Math.round(height * ratio));
    redraw();
  }

  function redraw() {
    const factor = Math.max(
      1,
      Math.min(Math.floor(screen.width / frame.width), Math.floor(screen.height / frame.height)),
    );
    if (sharp.width !== frame.width * factor || sharp.height !== frame.height * factor) {
      sharp.width = frame.width * factor;
      sharp.height = frame.height * factor;
    }
    sharpContext.imageSmoothingEnabled = false;
    sharpContext.drawImage(frame, 0, 0, sharp.width, sharp.height);
    // Enlarged linearly, which blends only along the pixels' edges (the browser's best filter
    // is cubic and rings inside them); made smaller with the best filter.
    screenContext.imageSmoothingEnabled = true;
    screenContext.imageSmoothingQuality = sharp.width < screen.width ? 'low' : 'high';
    screenContext.drawImage(sharp, 0, 0, screen.width, screen.height);
  }

  // A frame of `width` x `height` pixels, as RGB or RGBA bytes.
  function showPixels(pixels, width, height, channels) {
    if (frame.width !== width || frame.height !== height) {
      frame.width = width;
      frame.height = height;
    }
    const image = frameContext.createImageData(width, height);
    const rgba = image.data;
    if (channels === 4) {
      rgba.set(pixels.subarray(0, width * height * 4));
    } else {
      for (let i = 0, j = 0; i < width * height * 3; i += 3, j += 4) {
        rgba[j] = pixels[i];
        rgba[j + 1] = pixels[i + 1];
        rgba[j + 2] = pixels[i + 2];
        rgba[j + 3] = 255;
      }
    }
    frameContext.putImageData(image, 0, 0);
    redraw();
    page.framesShown += 1;
    if (page.firstFrameAt === null) {
      page.firstFrameAt = performance.now();
      setTimeout(keepForOffline, 0);
    }
    if (page.onFrame) page.onFrame(game.running);
  }

  new ResizeObserver(layout).observe(stage);
  window.addEventListener('resize', layout);
  // A zoom or another monitor changes the device pixels behind the same layout size.
  (function watchPixelRatio() {
    matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener(
      'change',
      () => {
        layout();
        watchPixelRatio();
      },
      { once: true },
    );
  })();

  // --- sound: allowed once the visitor has clicked or typed on the page ---
  let audio = null;
  let nextSoundAt = 0;
  function unlockAudio() {
    if (muted) return;
    if (!audio) {
      try {
        audio = new AudioContext();
      } catch (e) {
        return;
      }
    }
    if (audio.state === 'suspended') audio.resume();
    soundNote.hidden = true;
  }
  soundNote.hidden = muted || embedded;
  window.addEventListener('pointerdown', unlockAudio, true);
  window.addEventListener('keydown', unlockAudio, true);

  function playSamples(samples, rate) {
    const floats = Float32Array.from(samples, (s) => s / 32768);
    page.audioTap.push({ rate, samples: floats });
    if (!audio || audio.state !== 'running') return;
    const buffer = audio.createBuffer(1, floats.length, rate);
    buffer.copyToChannel(floats, 0);
    const source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.destination);
    const at = Math.max(nextSoundAt, audio.currentTime + 0.005);
    source.start(at);
    nextSoundAt = at + buffer.duration;
  }

  // --- full screen and screenshots ---
  $('fullscreen').addEventListener('click', () => {
    // With the bar of keys (a touch screen) the screen and the bar go full screen together.
    const target = keyBar.hidden ? stage : $('page');
    if (document.fullscreenElement) document.exitFullscreen();
    else target.requestFullscreen().catch(() => say(words.fullscreenRefused));
    stage.focus();
  });
  $('screenshot').addEventListener('click', () => {
    const stamp = new Date()
      .toISOString()
      .replace(/\..*$/, '')
      .replace('T', '-')
      .replace(/:/g, '');
    frame.toBlob((blob) => download(blob, `launcher-${stamp}.png`), 'image/png');
    stage.focus();
  });

  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // --- the episode's files ---

  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  function crc32(bytes, start = 0xffffffff) {
    let c = start;
    for (let i = 0; i < bytes.length; i += 1) c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return c >>> 0;
  }

  // A message that the page builds from the visitor's files, as an Error.
  class EpisodeError extends Error {
    constructor(message, { panel = false, advice = words.linkAdvice } = {}) {
      super(message);
      this.panel = panel;
      this.advice = advice;
    }
  }

  // Files as [{path, data}] with '/' between folders, and the folder they came in. A set that
  // lies in one folder is taken from inside it, so a dropped folder and a zip of that folder give
  // the same episode.
  function episodeFrom(files, label) {
    let entries = files.filter((f) => f.path && !f.path.endsWith('/'));
    let folder = null;
    for (;;) {
      const first = entries.length > 0 ? entries[0].path.split('/')[0] : null;
      if (!first || !entries.every((f) => f.path.startsWith(`${first}/`))) break;
      folder = first;
      entries = entries.map((f) => ({ path: f.path.slice(first.length + 1), data: f.data }));
    }
    // A name that is a file and a folder at once cannot be laid out for the launcher.
    const kinds = new Map();
    for (const { path } of entries) {
      const parts = path.split('/').filter((p) => p !== '' && p !== '.' && p !== '..');
      for (let i = 1; i <= parts.length; i += 1) {
        const key = parts.slice(0, i).join('/');
        const kind = i === parts.length ? 'file' : 'folder';
        const seen = kinds.get(key);
        if (seen && seen !== kind) {
          throw new EpisodeError(words.fileAndFolder(quotedName(label), quotedName(path), quotedName(key)));
        }
        kinds.set(key, kind);
      }
    }
    return { files: entries, folder };
  }

  // What the page unpacks at most: an episode is a few hundred KB.
  const limits = { total: 64 << 20, entry: 16 << 20, ratio: 200, ratioFrom: 1 << 20, entries: 4096 };
  page.limits = limits;
  const sizeText = (bytes) =>
    bytes >= 1 << 30 ? `${(bytes / (1 << 30)).toFixed(1)} GiB` : `${Math.round(bytes / (1 << 20))} MiB`;

  // A deflated entry's bytes, never more than `size`; null when the stream is damaged or its
  // length is not `size`.
  async function inflateRaw(bytes, size) {
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    const reader = stream.getReader();
    const out = new Uint8Array(size);
    let at = 0;
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        if (at + value.length > size) {
          reader.cancel().catch(() => {});
          return null;
        }
        out.set(value, at);
        at += value.length;
      }
    } catch {
      return null;
    }
    return at === size ? out : null;
  }

  // The files of a zip archive (stored or deflated entries), from its central directory. Every
  // entry's stated sizes are checked against the limits before anything is unpacked; each
  // entry's data is unpacked to its stated size at most, and its CRC checked.
  async function unzip(bytes, label) {
    const name = quotedName(label);
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let end = -1;
    for (let i = bytes.length - 22; i >= Math.max(0, bytes.length - 65557); i -= 1) {
      if (view.getUint32(i, true) === 0x06054b50) {
        end = i;
        break;
      }
    }
    if (end < 0) throw new EpisodeError(words.notAZip(name));
    const count = view.getUint16(end + 10, true);
    const directorySize = view.getUint32(end + 12, true);
    const directoryStart = view.getUint32(end + 16, true);
    if (count === 0xffff || directoryStart === 0xffffffff) throw new EpisodeError(words.zip64(name));
    if (directoryStart + directorySize > end) throw new EpisodeError(words.damagedDirectory(name));
    const decoder = new TextDecoder();
    const entries = [];
    for (let at = directoryStart; at < directoryStart + directorySize;) {
      if (at + 46 > end || view.getUint32(at, true) !== 0x02014b50) {
        throw new EpisodeError(words.damagedDirectory(name));
      }
      const nameLength = view.getUint16(at + 28, true);
      entries.push({
        number: entries.length + 1,
        flags: view.getUint16(at + 8, true),
        method: view.getUint16(at + 10, true),
        crc: view.getUint32(at + 16, true),
        packed: view.getUint32(at + 20, true),
        size: view.getUint32(at + 24, true),
        local: view.getUint32(at + 42, true),
        path: decoder.decode(bytes.subarray(at + 46, at + 46 + nameLength)).replace(/\\/g, '/'),
      });
      at += 46 + nameLength + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
    }
    // The directory and the count at its end agree (a count of 65,536 or more wraps to another).
    if (entries.length !== count) throw new EpisodeError(words.damagedDirectory(name));
    if (entries.length > limits.entries) {
      throw new EpisodeError(words.tooManyEntries(name, entries.length, limits.entries));
    }
    let total = 0;
    for (const e of entries) {
      const entry = quotedName(e.path);
      if (e.path.endsWith('/')) continue;
      if (e.flags & 1) throw new EpisodeError(words.encrypted(name, e.number, entry));
      if (e.method !== 0 && e.method !== 8) throw new EpisodeError(words.method(name, e.number, entry));
      if (e.method === 0 && e.size !== e.packed) throw new EpisodeError(words.damagedEntry(name, e.number, entry));
      if (e.size > limits.entry) {
        throw new EpisodeError(words.entryTooLarge(name, e.number, entry, sizeText(e.size), sizeText(limits.entry)));
      }
      if (e.size > limits.ratioFrom && e.size > limits.ratio * e.packed) {
        const ratio = Math.round(e.size / Math.max(1, e.packed));
        throw new EpisodeError(words.ratioTooHigh(name, e.number, entry, ratio, limits.ratio));
      }
      total += e.size;
      if (total > limits.total) {
        throw new EpisodeError(words.totalTooLarge(name, words.moreThan(sizeText(limits.total)), sizeText(limits.total)));
      }
    }
    const files = [];
    for (const e of entries) {
      if (e.path.endsWith('/')) continue;
      const entry = quotedName(e.path);
      if (e.local + 30 > bytes.length || view.getUint32(e.local, true) !== 0x04034b50) {
        throw new EpisodeError(words.damagedEntry(name, e.number, entry));
      }
      const start = e.local + 30 + view.getUint16(e.local + 26, true) + view.getUint16(e.local + 28, true);
      const packed = bytes.subarray(start, start + e.packed);
      if (packed.length !== e.packed) throw new EpisodeError(words.damagedEntry(name, e.number, entry));
      const data = e.method === 0 ? packed.slice() : await inflateRaw(packed, e.size);
      if (!data) throw new EpisodeError(words.damagedData(name, e.number, entry));
      if ((crc32(data) ^ 0xffffffff) >>> 0 !== e.crc) throw new EpisodeError(words.damagedCrc(name, e.number, entry));
      files.push({ path: e.path, data });
    }
    return files;
  }

  // A zip archive of `files` ({path, data}), its entries stored, for the saved files' download.
  function zipOf(files) {
    const encoder = new TextEncoder();
    const parts = [];
    const directory = [];
    let offset = 0;
    for (const { path, data } of files) {
      const name = encoder.encode(path);
      const crc = (crc32(data) ^ 0xffffffff) >>> 0;
      const header = (size, signature) => {
        const bytes = new Uint8Array(size);
        const view = new DataView(bytes.buffer);
        view.setUint32(0, signature, true);
        return { bytes, view };
      };
      const local = header(30, 0x04034b50);
      local.view.setUint16(4, 20, true);
      local.view.setUint16(6, 0x0800, true);  // names in UTF-8
      local.view.setUint32(14, crc, true);
      local.view.setUint32(18, data.length, true);
      local.view.setUint32(22, data.length, true);
      local.view.setUint16(26, name.length, true);
      const central = header(46, 0x02014b50);
      central.view.setUint16(4, 20, true);
      central.view.setUint16(6, 20, true);
      central.view.setUint16(8, 0x0800, true);
      central.view.setUint32(16, crc, true);
      central.view.setUint32(20, data.length, true);
      central.view.setUint32(24, data.length, true);
      central.view.setUint16(28, name.length, true);
      central.view.setUint32(42, offset, true);
      parts.push(local.bytes, name, data);
      directory.push(central.bytes, name);
      offset += 30 + name.length + data.length;
    }
    const size = directory.reduce((n, part) => n + part.length, 0);
    const endRecord = new Uint8Array(22);
    const view = new DataView(endRecord.buffer);
    view.setUint32(0, 0x06054b50, true);
    view.setUint16(8, files.length, true);
    view.setUint16(10, files.length, true);
    view.setUint32(12, size, true);
    view.setUint32(16, offset, true);
    return new Blob([...parts, ...directory, endRecord], { type: 'application/zip' });
  }

  function readEntries(reader) {
    return new Promise((resolve, reject) => reader.readEntries(resolve, reject));
  }

  // Every file under a dropped folder (or the one file dropped), with its path.
  async function filesOfEntry(entry, prefix) {
    if (entry.isFile) {
      const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
      return [{ path: prefix + entry.name, data: new Uint8Array(await file.arrayBuffer()) }];
    }
    const reader = entry.createReader();
    const files = [];
    for (let batch = await readEntries(reader); batch.length > 0; batch = await readEntries(reader)) {
      for (const child of batch) files.push(...(await filesOfEntry(child, `${prefix}${entry.name}/`)));
    }
    return files;
  }

  async function filesOfFileList(list) {
    const files = [];
    for (const file of list) {
      let data;
      try {
        data = new Uint8Array(await file.arrayBuffer());
      } catch {
        throw new EpisodeError(words.cannotRead(quotedName(file.name)));
      }
      if (list.length === 1 && /\.zip$/i.test(file.name)) return unzip(data, file.name);
      files.push({ path: file.webkitRelativePath || file.name, data });
    }
    return files;
  }

  // The demo's files, by the names the page carries (else by demo/files.json).
  async function demoFiles() {
    const fail = () => new EpisodeError(words.demoMissing, { panel: true });
    let names = demoNames;
    if (names.length === 0) {
      const response = await fetch('demo/files.json').catch(() => {
        throw new EpisodeError(words.network(quotedName('demo')), { panel: true, advice: words.networkAdvice });
      });
      if (!response.ok) throw fail();
      names = await response.json();
    }
    return Promise.all(
      names.map(async (path, n) => {
        const asked = demoFetches[n] || fetch(`demo/${path.split('/').map(encodeURIComponent).join('/')}`);
        const file = await asked.catch(() => null);
        if (!file || !file.ok) throw fail();
        return { path: `demo/${path}`, data: new Uint8Array(await file.arrayBuffer()) };
      }),
    );
  }

  // A zip that the page's address names (?zip=episode.zip), from this site only, and never from
  // another one that this site sends the page to.
  async function zipOfAddress(address) {
    const name = quotedName(address);
    const url = new URL(address, window.location.href);
    if (url.origin !== window.location.origin) throw new EpisodeError(words.otherSite(name), { panel: true });
    let blocked = false;
    const onViolation = (event) => {
      if (event.effectiveDirective === 'connect-src') blocked = true;
    };
    document.addEventListener('securitypolicyviolation', onViolation);
    let response;
    try {
      response = await fetch(url, { redirect: 'follow' });
    } catch {
      // The violation is reported as the fetch fails, or just after.
      await new Promise((resolve) => setTimeout(resolve, 50));
      if (blocked) throw new EpisodeError(words.redirected(name), { panel: true });
      throw new EpisodeError(words.network(name), { panel: true, advice: words.networkAdvice });
    } finally {
      document.removeEventListener('securitypolicyviolation', onViolation);
    }
    if (new URL(response.url).origin !== window.location.origin) {
      throw new EpisodeError(words.redirected(name), { panel: true });
    }
    const status = `${response.status}${response.statusText ? ` ${response.statusText}` : ''}`;
    if (response.status === 404 || response.status === 410) throw new EpisodeError(words.notFound(name, status), { panel: true });
    if (!response.ok) throw new EpisodeError(words.refused(name, status), { panel: true });
    let bytes;
    try {
      bytes = new Uint8Array(await response.arrayBuffer());
    } catch {
      throw new EpisodeError(words.network(name), { panel: true, advice: words.networkAdvice });
    }
    try {
      return await unzip(bytes, address.split('/').pop() || address);
    } catch (e) {
      if (e instanceof EpisodeError) e.panel = true;
      throw e;
    }
  }

  // --- the game's saved files: what the DOS game wrote on its drive, kept for each episode ---
  const saves = {
    database: null,
    open() {
      if (!this.database) {
        this.database = new Promise((resolve, reject) => {
          const request = indexedDB.open('launcher', 1);
          request.onupgradeneeded = () => request.result.createObjectStore('saves');
          request.onsuccess = () => resolve(request.result);
          request.onerror = () => reject(request.error);
        });
      }
      return this.database;
    },
    async call(mode, act) {
      const database = await this.open();
      return new Promise((resolve, reject) => {
        const transaction = database.transaction('saves', mode);
        const request = act(transaction.objectStore('saves'));
        transaction.oncomplete = () => resolve(request.result);
        transaction.onerror = () => reject(transaction.error);
      });
    },
    // What is kept under `key` (the episode's name): {fingerprint, files}, or null.
    async get(key) {
      try {
        // A browser that keeps no files for the page, or holds its store shut, holds no run up.
        const kept = this.call('readonly', (store) => store.get(key));
        return (await Promise.race([kept, new Promise((resolve) => setTimeout(resolve, 1000))])) || null;
      } catch {
        return null;
      }
    },
    put(key, fingerprint, files) {
      return this.call('readwrite', (store) => store.put({ fingerprint, files }, key));
    },
    forget(key) {
      return this.call('readwrite', (store) => store.delete(key));
    },
  };

  saves.open().catch(() => {});

  // The episode's own files, told apart from any other's of the same name by their names and
  // bytes.
  function fingerprintOf(files, folder) {
    let crc = 0xffffffff;
    const encoder = new TextEncoder();
    for (const f of [...files].sort((a, b) => (a.path < b.path ? -1 : 1))) {
      crc = crc32(encoder.encode(`${f.path}\0${f.data.length}\0`), crc);
      crc = crc32(f.data, crc);
    }
    return `${folder || ''}:${(crc >>> 0).toString(16)}`;
  }

  // The episode's files with what the game wrote on its drive over them.
  function withSaves(files, saved) {
    const byPath = new Map(files.map((f) => [f.path, f]));
    for (const f of saved) byPath.set(f.path, f);
    return [...byPath.values()];
  }

  function showSaveControls(count) {
    $('download-saves').hidden = count === 0;
    $('forget-saves').hidden = count === 0;
  }

  $('download-saves').addEventListener('click', async () => {
    if (!run) return;
    const saved = run.saved;
    download(zipOf(saved.map((f) => ({ path: f.path, data: f.data }))), `${run.folder || 'episode'}-saved.zip`);
  });
  $('forget-saves').addEventListener('click', async () => {
    if (!run) return;
    await saves.forget(run.key).catch(() => {});
    run.saved = [];
    showSaveControls(0);
    say(words.savesForgotten);
    stage.focus();
  });

  // What the game left on drive C (`cDrive` in the emulator's file system) that differs from the
  // episode's files.
  async function changedFiles(ci, cDrive, files) {
    const tree = await ci.fsTree();
    const own = new Map(files.map((f) => [f.path.toUpperCase(), f.data]));
    const changed = [];
    const walk = async (nodes, prefix) => {
      for (const node of nodes || []) {
        const path = `${prefix}${node.name}`;
        if (node.nodes) {
          await walk(node.nodes, `${path}/`);
          continue;
        }
        const data = await ci.fsReadFile(`${cDrive}/${path}`);
        const before = own.get(path.toUpperCase());
        const same = before && before.length === data.length && before.every((b, i) => b === data[i]);
        if (!same) changed.push({ path, data });
      }
    };
    const drive = (tree.nodes || []).find((node) => node.name === cDrive);
    if (drive) await walk(drive.nodes, '');
    return changed;
  }

  // --- the game's emulator: fetched and compiled as soon as an episode with a game is up ---
  const emulator = {
    promise: null,
    loaded: 0,
    total: 0,
    load() {
      if (!this.promise) {
        this.promise = (async () => {
          const wasm = compileGzipped('emulators/wdosbox.wasm', (length, total) => {
            this.total = total || 510000;
            this.loaded += length;
            showProgress();
          });
          await Promise.all([loadScript('emulators/emulators.js'), loadScript('emulators/wdosbox.js')]);
          const compiled = await wasm;
          const create = window.WDOSBOX;
          // The emulator takes its DOSBox as compiled here: the page's own fetch, with nothing
          // run from a string.
          window.compiled = window.compiled || {};
          window.compiled.WDOSBOX = Promise.resolve({
            async instantiate(module) {
              module.instantiateWasm = (imports, receive) => {
                WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
                return {};
              };
              await create(module);
            },
          });
          window.emulators.pathPrefix = new URL('emulators/', window.location.href).href;
          return window.emulators;
        })();
        this.promise.catch(() => {
          this.promise = null;
          this.loaded = 0;
        });
      }
      return this.promise;
    },
  };
  page.emulator = emulator;

  // A quiet sign that the game waits for its emulator: a thin bar at the foot of the screen.
  let waitingForEmulator = false;
  function showProgress() {
    if (!waitingForEmulator) return;
    progress.hidden = false;
    progress.firstElementChild.style.width = `${Math.min(100, (100 * emulator.loaded) / (emulator.total || 1))}%`;
  }

  // --- the game in the emulator ---
  const game = {
    running: false,
    exitCode: -1,
    result: '',
    failure: '',
    ci: null,
    lastFrame: null,
    keys: [],
  };

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`${src} could not be loaded`));
      document.head.appendChild(script);
    });
  }

  // Every file under `directory` of a run's file system, with its path below it.
  function filesUnder(fs, directory, prefix = '') {
    const files = [];
    for (const name of fs.readdir(directory)) {
      if (name === '.' || name === '..') continue;
      const path = `${directory}/${name}`;
      if (fs.isDir(fs.stat(path).mode)) files.push(...filesUnder(fs, path, `${prefix}${name}/`));
      else files.push({ path: prefix + name, contents: fs.readFile(path) });
    }
    return files;
  }

  // The emulator's keys are numbered as GLFW numbers them; by the key's place on the keyboard.
  const emulatorKeys = (() => {
    const keys = { Space: 32, Quote: 39, Comma: 44, Minus: 45, Period: 46, Slash: 47,
      Semicolon: 59, Equal: 61, BracketLeft: 91, Backslash: 92, BracketRight: 93, Backquote: 96,
      Escape: 256, Enter: 257, Tab: 258, Backspace: 259, Insert: 260, Delete: 261,
      ArrowRight: 262, ArrowLeft: 263, ArrowDown: 264, ArrowUp: 265, PageUp: 266, PageDown: 267,
      Home: 268, End: 269, CapsLock: 280, ScrollLock: 281, NumLock: 282, Pause: 284,
      NumpadDecimal: 330, NumpadDivide: 331, NumpadMultiply: 332, NumpadSubtract: 333,
      NumpadAdd: 334, NumpadEnter: 335, ShiftLeft: 340, ControlLeft: 341, AltLeft: 342,
      ShiftRight: 344, ControlRight: 345, AltRight: 346 };
    for (let i = 0; i < 10; i += 1) {
      keys[`Digit${i}`] = 48 + i;
      keys[`Numpad${i}`] = 320 + i;
    }
    for (let i = 0; i < 26; i += 1) keys[`Key${String.fromCharCode(65 + i)}`] = 65 + i;
    for (let i = 1; i <= 12; i += 1) keys[`F${i}`] = 289 + i;
    return keys;
  })();

  // While the game runs its keys go to the emulator; typed before the emulator is up, they wait
  // for it in order.
  function emulatorKey(event, pressed) {
    if (!game.running) return;
    const key = emulatorKeys[event.code];
    if (key === undefined) return;
    event.preventDefault();
    if (game.ci) game.ci.sendKeyEvent(key, pressed);
    else game.keys.push({ key, pressed });
  }
  stage.addEventListener('keydown', (event) => emulatorKey(event, true));
  stage.addEventListener('keyup', (event) => emulatorKey(event, false));

  // --- keys without a keyboard: a bar of the keys that the screen takes, and game controllers ---
  // A tap or a controller's button is the key itself, pressed on the screen: the launcher turns
  // it into the BIOS word that the key makes, the emulator into the key.
  const keys = {
    a: { key: 'a', code: 'KeyA' },
    b: { key: 'b', code: 'KeyB' },
    escape: { key: 'Escape', code: 'Escape' },
    enter: { key: 'Enter', code: 'Enter' },
    space: { key: ' ', code: 'Space' },
    ctrl: { key: 'Control', code: 'ControlLeft' },
    alt: { key: 'Alt', code: 'AltLeft' },
    up: { key: 'ArrowUp', code: 'ArrowUp' },
    down: { key: 'ArrowDown', code: 'ArrowDown' },
    left: { key: 'ArrowLeft', code: 'ArrowLeft' },
    right: { key: 'ArrowRight', code: 'ArrowRight' },
  };
  for (let i = 0; i < 10; i += 1) keys[`digit${i}`] = { key: String(i), code: `Digit${i}` };
  function sendKey(name, pressed) {
    const { key, code } = keys[name];
    stage.dispatchEvent(new KeyboardEvent(pressed ? 'keydown' : 'keyup', { key, code, bubbles: true, cancelable: true }));
  }

  // The keys each of the launcher's screens takes: the menu's at the title, the one a key wait
  // asks for (any key) at a picture and at the continuation screen. In the DOS game, the demo's
  // stand-in's keys, and keys that games of the time read, which the visitor can hide.
  const screenKeys = {
    title: [['cga', 'a'], ['mcga', 'b'], ['leave', 'escape']],
    picture: [['continue', 'enter']],
    continuation: [['continue', 'enter']],
  };
  const standInKeys = [['standInContinued', 'digit1'], ['standInEnd', 'digit0']];
  const gameKeys = [
    ...Array.from({ length: 10 }, (_, i) => [`digit${(i + 1) % 10}`, `digit${(i + 1) % 10}`]),
    ['enter', 'enter'], ['escape', 'escape'], ['up', 'up'], ['down', 'down'], ['left', 'left'], ['right', 'right'],
  ];
  const keyBar = $('keys');
  keyBar.setAttribute('aria-label', words.keysLabel);
  let touchDevice = matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0;
  let gameKeysHidden = false;
  let barScreen = null;
  let barRun = null;

  function keyButton(label, name) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'key';
    button.dataset.key = name;
    button.textContent = words.keyLabels[label];
    let down = false;
    const release = () => {
      if (!down) return;
      down = false;
      sendKey(name, false);
    };
    // Pressed as the finger comes down, let go as it goes: a game sees the key held.
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      if (down) return;
      down = true;
      sendKey(name, true);
      // Let go where the finger leaves the glass, even off the key.
      try {
        button.setPointerCapture(event.pointerId);
      } catch {
        // A pointer that is no longer there: its release comes as for any other.
      }
    });
    // A touch taken here begins no gesture of the browser's (no scroll, no click after it), which
    // lets the browser run the launcher's turns at once instead of holding them for one.
    button.addEventListener('touchstart', (event) => event.preventDefault(), { passive: false });
    button.addEventListener('pointerup', release);
    button.addEventListener('pointercancel', release);
    button.addEventListener('lostpointercapture', release);
    // From the keyboard (the button focused, Enter or Space) it is a press and a release.
    button.addEventListener('click', (event) => {
      if (event.detail !== 0) return;
      sendKey(name, true);
      sendKey(name, false);
    });
    return button;
  }

  function showKeys() {
    keyBar.replaceChildren();
    const row = (list) => list.map(([label, name]) => keyButton(label, name));
    if (barScreen === 'game') {
      if (barRun?.label === words.demo) keyBar.append(...row(standInKeys));
      const toggle = document.createElement('button');
      toggle.type = 'button';
      toggle.className = 'key toggle';
      toggle.textContent = gameKeysHidden ? words.showKeys : words.hideKeys;
      toggle.setAttribute('aria-expanded', String(!gameKeysHidden));
      toggle.addEventListener('click', () => {
        gameKeysHidden = !gameKeysHidden;
        showKeys();
      });
      keyBar.append(toggle);
      if (!gameKeysHidden) keyBar.append(...row(gameKeys));
    } else {
      keyBar.append(...row(screenKeys[barScreen] || []));
    }
    keyBar.hidden = !touchDevice || keyBar.childElementCount === 0;
  }

  function keysFor(screenKind, current) {
    barScreen = screenKind;
    barRun = current;
    showKeys();
  }
  // A device that says nothing of its touch screen shows the bar at its first touch.
  window.addEventListener('pointerdown', (event) => {
    if (event.pointerType !== 'touch' || touchDevice) return;
    touchDevice = true;
    showKeys();
  }, true);

  // Game controllers, through the browser's Gamepad API in its standard layout: as in the
  // launcher's window, at the title A is CGA, B MCGA, Back Esc; at a key wait any face button
  // or Start is Enter; the D-pad and the left stick are the arrows; a press types only while no
  // other that typed is held. In the DOS game, as DOSBox's mapper file of the launcher has it:
  // the arrows, A and Start Enter, B Space, X Ctrl, Y Alt, Back Esc, each held as long as its
  // button.
  const padButtons = [['a', 0], ['b', 1], ['x', 2], ['y', 3], ['back', 8], ['start', 9],
    ['up', 12], ['down', 13], ['left', 14], ['right', 15]];
  const padInGame = { a: 'enter', start: 'enter', b: 'space', x: 'ctrl', y: 'alt', back: 'escape',
    up: 'up', down: 'down', left: 'left', right: 'right' };
  function padOnScreen(input, screenKind) {
    if (['up', 'down', 'left', 'right'].includes(input)) return input;
    if (input === 'back') return 'escape';
    if (screenKind === 'title') return { a: 'a', b: 'b' }[input] || null;
    return 'enter';
  }
  const pads = { down: new Set(), sticks: new Map(), typing: null, inGame: new Set(), polling: false };
  // The left stick's direction: the axis pushed furthest, once past half way; let go within a
  // quarter of the way.
  function stickOf(pad) {
    const [x = 0, y = 0] = pad.axes;
    const held = pads.sticks.get(pad.index) || null;
    let direction = null;
    const across = Math.abs(x) >= Math.abs(y);
    const along = across ? x : y;
    if (Math.abs(along) >= 0.5) direction = across ? (along < 0 ? 'left' : 'right') : (along < 0 ? 'up' : 'down');
    if (!direction && held) {
      const towards = { left: -x, right: x, up: -y, down: y }[held];
      if (towards >= 0.25) direction = held;
    }
    pads.sticks.set(pad.index, direction);
    return direction;
  }
  function padDown(input) {
    if (game.running) {
      pads.inGame.add(input);
      sendKey(padInGame[input], true);
      return;
    }
    if (pads.typing) return;
    const name = padOnScreen(input, barScreen);
    if (!name) return;
    pads.typing = input;
    sendKey(name, true);
    sendKey(name, false);
  }
  function padUp(input) {
    if (pads.inGame.delete(input)) sendKey(padInGame[input], false);
    if (pads.typing === input) pads.typing = null;
  }
  function pollPads() {
    const now = new Set();
    let connected = false;
    for (const pad of navigator.getGamepads ? navigator.getGamepads() : []) {
      if (!pad || !pad.connected) continue;
      connected = true;
      if (pad.mapping !== 'standard') continue;
      for (const [input, index] of padButtons) if (pad.buttons[index]?.pressed) now.add(input);
      const direction = stickOf(pad);
      if (direction) now.add(direction);
    }
    for (const input of pads.down) if (!now.has(input)) padUp(input);
    for (const input of now) if (!pads.down.has(input)) padDown(input);
    pads.down = now;
    pads.polling = connected;
    if (connected) requestAnimationFrame(pollPads);
  }
  window.addEventListener('gamepadconnected', () => {
    if (pads.polling) return;
    pads.polling = true;
    requestAnimationFrame(pollPads);
  });

  // One DOSBox in the emulator, for `program`: `failure` says, in the page's words, why it failed,
  // ended by itself or left a question unanswered past `page.stallMs`. Its frames reach the
  // screen once `shown` is set.
  function emulatorSession(current, program) {
    const session = {
      ci: null, failure: '', finished: false, shown: false, unseen: null, closed: null, episodeFiles: [],
    };
    session.failed = new Promise((resolve) => {
      session.fail = (why) => {
        if (!session.failure) session.failure = why;
        resolve(null);
      };
    });
    const onError = (event) => {
      const error = event.error || event.reason;
      if (error instanceof WebAssembly.RuntimeError || /Backend crashed/.test(String(error?.message ?? error))) {
        session.fail(words.emulatorFailed(`${error.name}: ${error.message}`, program));
      }
    };
    window.addEventListener('error', onError);
    window.addEventListener('unhandledrejection', onError);
    // What `promise` gives, or null once the emulator has failed or left it unanswered too long.
    session.answer = (promise) => {
      let timer;
      return Promise.race([
        promise,
        session.failed,
        new Promise((resolve) => {
          timer = setTimeout(() => {
            session.fail(words.emulatorStalled(program));
            resolve(null);
          }, page.stallMs);
        }),
      ]).finally(() => clearTimeout(timer));
    };
    // Starts DOSBox with `config`, the game directory at `cDrive` and our `files`; the emulator's
    // interface, or null.
    session.start = async (emulators, config, directory, cDrive, files) => {
      const fs = current.module.FS;
      session.episodeFiles = filesUnder(fs, directory).map((f) => ({ path: f.path, data: f.contents }));
      const everything = [
        { dosboxConf: config, jsdosConf: { version: emulators.version } },
        ...session.episodeFiles.map((f) => ({ path: `${cDrive}/${f.path}`, contents: f.data })),
        ...files,
      ];
      const ci = await session.answer(emulators.dosboxDirect(everything));
      if (!ci) return null;
      if (session.finished) {  // ended while it started
        await Promise.race([ci.exit().catch(() => {}), new Promise((r) => setTimeout(r, 1000))]);
        return null;
      }
      session.ci = ci;
      ci.events().onExit(() => {
        if (!session.finished) session.fail(words.emulatorEnded(program));
      });
      // Frames come at the size that the last size event gave (their buffer may be larger).
      let width = ci.width();
      let height = ci.height();
      ci.events().onFrameSize((w, h) => {
        width = w;
        height = h;
      });
      ci.events().onFrame((rgb, rgba) => {
        if (current.stopping || width === 0 || height === 0) return;
        const pixels = rgba || rgb;
        if (!pixels) return;
        const channels = rgba ? 4 : 3;
        const last = { width, height, channels, pixels: pixels.slice(0, width * height * channels) };
        if (session.shown) {
          showPixels(pixels, width, height, channels);
          game.lastFrame = last;
        } else {
          session.unseen = last;  // the emulator draws again only what changes
        }
      });
      return ci;
    };
    // Its frames reach the screen from now on, beginning with the last it drew unseen.
    session.show = () => {
      session.shown = true;
      const last = session.unseen;
      session.unseen = null;
      if (last && !current.stopping) {
        showPixels(last.pixels, last.width, last.height, last.channels);
        game.lastFrame = last;
      }
    };
    // Ends it (the page ends the emulator itself from here on).
    session.close = () => {
      if (!session.closed) {
        session.finished = true;
        window.removeEventListener('error', onError);
        window.removeEventListener('unhandledrejection', onError);
        const { ci } = session;
        session.closed = ci
          ? Promise.race([ci.exit().catch(() => {}), new Promise((r) => setTimeout(r, 1000))])
          : Promise.resolve();
      }
      return session.closed;
    };
    return session;
  }

  // Whether the emulator's file system lists `path` (folder/file): a listing does not hold the
  // emulator up, as reading a file that is not there yet does.
  function listed(tree, path) {
    const [folder, file] = path.split('/');
    return (tree.nodes || []).some(
      (node) => node.name === folder && (node.nodes || []).some((n) => n.name === file),
    );
  }

  // Starts DOSBox early, while the launcher waits on its first picture, out of sight: its screen
  // loader waits for the screen file. `booted` resolves to the emulator's interface, or null.
  page.prepareGame = (current, program, config, directory, cDrive, files) => {
    const session = emulatorSession(current, program);
    const booted = (async () => {
      let emulators;
      try {
        emulators = await emulator.load();
      } catch (e) {
        session.fail(words.emulatorMissing(e.message, program));
        return null;
      }
      if (current.stopping || session.finished) return null;
      page.emulatorStarts.push({ at: performance.now(), early: true });
      return session.start(emulators, config, directory, cDrive, files);
    })().catch((e) => {
      session.fail(words.emulatorFailed(e.message, program));
      return null;
    });
    return { session, booted };
  };

  // Runs DOSBox in the emulator, in the place of the launcher's screen, with the launcher's
  // configuration and files and the game directory at `cDrive`; resolves to the exit code that
  // the batch file writes down in `resultFile`. With `screenFile` (one of `files`), the DOSBox
  // started early takes it and goes on, shown once its loader has drawn the launcher's screen;
  // when it cannot, another starts as without. When the emulator fails or stops answering
  // first, `game.failure` says so and the exit code is 0.
  page.runGame = async (current, program, config, directory, cDrive, resultFile, files, screenFile) => {
    const early = current.early;
    current.early = null;
    let emulators;
    waitingForEmulator = true;
    showProgress();
    try {
      emulators = await emulator.load();
    } catch (e) {
      game.failure = words.emulatorMissing(e.message, program);
      if (early) await early.session.close();
      return 0;
    } finally {
      waitingForEmulator = false;
      progress.hidden = true;
    }
    let session = null;
    try {
      if (early) {
        const screen = screenFile && files.find((f) => f.path === screenFile);
        const ci = await early.booted;
        if (ci && screen && !early.session.failure && !current.stopping) {
          // Whatever goes wrong here, another DOSBox starts as without.
          const ask = (promise) => early.session.answer(promise.catch((e) => {
            early.session.fail(words.emulatorFailed(e.message, program));
            return null;
          }));
          await ask(ci.fsWriteFile(screenFile, screen.contents.slice()));
          // Seen once its DOSBox has drawn the launcher's screen.
          const shownFile = `${screenFile.split('/')[0]}/SHOWN.DAT`;
          const giveUp = performance.now() + page.stallMs;
          while (!early.session.failure && !current.stopping) {
            const tree = await ask(ci.fsTree());
            if (tree && listed(tree, shownFile)) break;
            if (performance.now() > giveUp) early.session.fail(words.emulatorStalled(program));
            await new Promise((resolve) => setTimeout(resolve, 4));
          }
          if (!early.session.failure) session = early.session;
        }
        if (!session) await early.session.close();
      }
      if (current.stopping) return 0;
      if (!session) {
        session = emulatorSession(current, program);
        page.emulatorStarts.push({ at: performance.now(), early: false });
        if (!(await session.start(emulators, config, directory, cDrive, files))) {
          game.failure = session.failure;
          return 0;
        }
      }
      const { ci } = session;
      session.show();
      game.ci = ci;
      for (const { key, pressed } of game.keys.splice(0)) ci.sendKeyEvent(key, pressed);
      for (;;) {
        if (current.stopping) return 0;
        await Promise.race([new Promise((resolve) => setTimeout(resolve, 200)), session.failed]);
        if (session.failure) break;
        const tree = await session.answer(ci.fsTree());
        if (!tree) break;
        if (!listed(tree, resultFile)) continue;
        const result = await session.answer(ci.fsReadFile(resultFile));
        if (!result) break;
        // "CODE ENDING", or "none ERROR" for a game DOS could not load (the launcher reads it).
        game.result = new TextDecoder().decode(result);
        const code = Number.parseInt(game.result.trim(), 10);
        const changed = await Promise.race([
          changedFiles(ci, cDrive, session.episodeFiles).catch(() => null),
          new Promise((resolve) => setTimeout(() => resolve(null), page.stallMs)),
        ]);
        await keepSaves(current, changed);
        return Number.isInteger(code) && code >= 0 && code <= 255 ? code : 0;
      }
      game.failure = session.failure;
      return 0;
    } finally {
      game.ci = null;
      game.keys = [];
      if (session) await session.close();
    }
  };

  // Keeps what the game wrote for the episode's next run, here and after a reload.
  async function keepSaves(current, changed) {
    if (!changed || changed.length === 0) return;
    const saved = withSaves(current.saved, changed.map((f) => ({ path: f.path, data: f.data })));
    current.saved = saved;
    try {
      await saves.put(current.key, fingerprintOf(current.files, current.folder), saved);
      showSaveControls(saved.length);
      say(words.savesKept(saved.length));
    } catch {
      say(words.savesUnavailable);
    }
  }

  // --- one run of the launcher ---
  let run = null;

  function bridgeFor(current) {
    return {
      showFrame(rgb, width, height) {
        if (!current.stopping && !game.running) showPixels(rgb, width, height, 3);
      },
      playSamples(samples, rate) {
        if (!current.stopping) playSamples(samples, rate);
      },
      notice(text) {
        page.notices.push(text);
        say(text);
      },
      screen(kind, text) {
        if (current !== run) return;
        page.screens.push({ screen: kind, text });
        keysFor(kind, current);
        // A text screen is read once, as it appears.
        screenText.textContent = text;
        if (kind === 'title' || kind === 'picture') {
          if (current.hasGame) emulator.load().catch(() => {});
        }
        if (inFrame) {
          window.parent.postMessage(
            { screen: kind, exitCode: current.gameExitCode ?? null },
            '*',
          );
        }
      },
      stopRequested() {
        return current.stopping;
      },
      addGameFile(path, contents) {
        current.gameFiles.push({ path, contents });
      },
      startGame(program, config, directory, cDrive, resultFile, screenFile) {
        if (!page.runGame) return false;
        const files = current.gameFiles;
        current.gameFiles = [];
        game.running = true;
        game.exitCode = -1;
        game.failure = '';
        game.result = '';
        page
          .runGame(current, program, config, directory, cDrive, resultFile, files, screenFile)
          .then((code) => {
            page.gameExitCodes.push(code);
            game.exitCode = code;
            current.gameExitCode = code;
          })
          .catch((e) => {
            game.failure = words.emulatorFailed(e.message, program);
            game.exitCode = 0;
          })
          .finally(() => {
            game.running = false;
          });
        return true;
      },
      prepareGame(program, config, directory, cDrive) {
        if (!page.prepareGame) return false;
        const files = current.gameFiles;
        current.gameFiles = [];
        if (current.early) current.early.session.close();
        current.early = page.prepareGame(current, program, config, directory, cDrive, files);
        return true;
      },
      dropEarlyGame() {
        if (current.early) current.early.session.close();
        current.early = null;
      },
      gameExitCode() {
        return game.running ? -1 : game.exitCode;
      },
      gameResult() {
        return game.result;
      },
      gameFailure() {
        return game.failure;
      },
      ended(code) {
        current.ended = true;
        if (current === run) {
          page.ended = code;
          $('again').hidden = false;
        }
        current.resolveEnded();
      },
    };
  }

  function writeFiles(fs, root, files) {
    fs.mkdir(root);
    for (const { path, data } of files) {
      const parts = path.split('/').filter((p) => p !== '' && p !== '.' && p !== '..');
      let dir = root;
      for (const part of parts.slice(0, -1)) {
        dir = `${dir}/${part}`;
        if (!fs.analyzePath(dir).exists) fs.mkdir(dir);
      }
      if (parts.length > 0) fs.writeFile(`${dir}/${parts[parts.length - 1]}`, data);
    }
  }

  async function stopRun() {
    if (!run || run.ended) return;
    run.stopping = true;
    if (run.early) run.early.session.close();
    if (game.ci) await Promise.race([game.ci.exit().catch(() => {}), new Promise((r) => setTimeout(r, 1000))]);
    await Promise.race([run.endedPromise, new Promise((r) => setTimeout(r, 2000))]);
  }

  // Runs the episode, with what its game wrote before (`kept`: what the store holds under its
  // name, asked for while its files came).
  async function start(episode, kept = saves.get(episode.label)) {
    const { files, label, folder } = episode;
    const key = label;
    const [compiled, record] = await Promise.all([launcherWasm, kept, launcherScript]);
    const saved = record && record.fingerprint === fingerprintOf(files, folder) ? record.files : [];
    await stopRun();
    say('');
    panel.hidden = true;
    $('again').hidden = true;
    page.ended = null;
    const current = {
      episode, files, label, folder, key, saved, stopping: false, ended: false, gameFiles: [], early: null,
      hasGame: files.some((f) => /^zk2\.exe$/i.test(f.path)),
    };
    current.endedPromise = new Promise((resolve) => {
      current.resolveEnded = resolve;
    });
    run = current;
    page.runs += 1;
    const all = withSaves(files, saved);
    page.episode = all.map((f) => f.path);
    showSaveControls(saved.length);
    // The tab names the episode's folder (or the zip or file it came in, without its ending).
    document.title = words.title(folder || label.split('/').pop().replace(/\.zip$/i, ''));
    const module = await window.createLauncher({
      launcherPage: bridgeFor(current),
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
        return {};
      },
    });
    current.module = module;
    writeFiles(module.FS, '/episode', all);
    stage.focus();
    module.callMain(['/episode', language]);
  }

  // In a frame, the first run waits for the visitor's Start (which lets the page sound, too).
  let started = !embedded;
  let startGate = Promise.resolve();
  if (embedded) {
    const button = $('start');
    button.hidden = false;
    startGate = new Promise((resolve) => {
      button.addEventListener('click', () => {
        started = true;
        unlockAudio();
        button.hidden = true;
        resolve();
      }, { once: true });
    });
  }

  // Reads an episode and runs it; what cannot be read is told, and the run that was going on
  // goes on.
  async function startWith(loading, label) {
    const kept = saves.get(label);
    try {
      const { files, folder } = episodeFrom(await loading, label);
      if (files.length === 0) throw new EpisodeError(words.noFiles(quotedName(label)));
      await startGate;
      await start({ files, label, folder }, kept);
    } catch (e) {
      const message = e instanceof EpisodeError ? e.message : words.cannotRead(quotedName(label));
      if (!(e instanceof EpisodeError)) console.warn(e);
      if (e.panel && !run) {
        // In a frame, the page around it holds the link: there is nothing to start or open here.
        showPanel(message, embedded ? words.frameAdvice : e.advice);
        $('start').hidden = true;
        if (embedded) return;
      }
      say(message);
    }
  }

  $('again').addEventListener('click', () => {
    if (run) start(run.episode);
  });
  for (const [button, input] of [['open-folder', 'pick-folder'], ['open-zip', 'pick-zip']]) {
    $(button).addEventListener('click', () => $(input).click());
  }
  $('pick-folder').addEventListener('change', (event) => {
    if (event.target.files.length > 0) startWith(filesOfFileList(event.target.files), words.theFolder);
  });
  $('pick-zip').addEventListener('change', (event) => {
    const list = event.target.files;
    if (list.length > 0) startWith(filesOfFileList(list), list[0].name);
  });
  window.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  window.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    const items = [...event.dataTransfer.items].map((item) => item.webkitGetAsEntry()).filter(Boolean);
    if (items.length === 1 && items[0].isFile && /\.zip$/i.test(items[0].name)) {
      startWith(filesOfFileList(event.dataTransfer.files), items[0].name);
    } else {
      startWith(
        Promise.all(items.map((entry) => filesOfEntry(entry, ''))).then((lists) => lists.flat()),
        items.length === 1 ? items[0].name : words.theDropped,
      );
    }
  });

  // After the first screen: the page, the emulator and the last episode are kept for a visit
  // with no network (service-worker.js).
  function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('service-worker.js').catch(() => {});
  }

  page.start = (files, label) => start({ files, label, folder: null });
  page.unzip = unzip;
  page.game = game;
  page.saves = saves;
  page.loadScript = loadScript;
  page.started = () => started;

  const zip = parameters.get('zip');
  startWith(zip ? zipOfAddress(zip) : demoFiles(), zip || words.demo);
  layout();
})();
