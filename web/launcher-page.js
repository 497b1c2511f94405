// The launcher's page: the canvas, the sound, the episode's files and the game's emulator around
// the launcher's WebAssembly (launcher.js), which calls `launcherPage` for all of them.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const stage = $('stage');
  const screen = $('screen');
  const screenContext = screen.getContext('2d');
  const statusLine = $('status');
  const soundNote = $('sound-note');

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
    firstFrameAt: null,  // ms since the page's navigation started
    audioTap: [],        // every sound given to the audio output: {rate, samples}
    ended: null,         // the launcher's return code once it has ended
    notices: [],
    gameExitCodes: [],
    frame,
    onFrame: null,        // called after each frame shown, with true for the emulator's
  };
  window.launcherPage = page;

  function setStatus(text) {
    statusLine.textContent = text;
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
    if (page.firstFrameAt === null) page.firstFrameAt = performance.now();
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
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch(() => setStatus('The browser refused full screen.'));
    stage.focus();
  });
  $('screenshot').addEventListener('click', () => {
    const stamp = new Date()
      .toISOString()
      .replace(/\..*$/, '')
      .replace('T', '-')
      .replace(/:/g, '');
    frame.toBlob((blob) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = `launcher-${stamp}.png`;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, 'image/png');
    stage.focus();
  });

  // --- the episode's files ---

  // Files as [{path, data}] with '/' between folders. A set that lies in one folder is taken
  // from inside it, so a dropped folder and a zip of that folder give the same episode.
  function episodeFrom(files) {
    let entries = files.filter((f) => f.path && !f.path.endsWith('/'));
    for (;;) {
      const first = entries.length > 0 ? entries[0].path.split('/')[0] : null;
      if (!first || !entries.every((f) => f.path.startsWith(`${first}/`))) break;
      entries = entries.map((f) => ({ path: f.path.slice(first.length + 1), data: f.data }));
    }
    return entries;
  }

  async function inflateRaw(bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  // The files of a zip archive (stored or deflated entries), from its central directory.
  async function unzip(bytes, name) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let end = -1;
    for (let i = bytes.length - 22; i >= Math.max(0, bytes.length - 65557); i -= 1) {
      if (view.getUint32(i, true) === 0x06054b50) {
        end = i;
        break;
      }
    }
    if (end < 0) throw new Error(`${name}: not a zip archive`);
    const count = view.getUint16(end + 10, true);
    let at = view.getUint32(end + 16, true);
    const decoder = new TextDecoder();
    const files = [];
    for (let n = 0; n < count; n += 1) {
      if (at + 46 > bytes.length || view.getUint32(at, true) !== 0x02014b50) {
        throw new Error(`${name}: the zip archive's directory is damaged`);
      }
      const method = view.getUint16(at + 10, true);
      const packed = view.getUint32(at + 20, true);
      const nameLength = view.getUint16(at + 28, true);
      const extraLength = view.getUint16(at + 30, true);
      const commentLength = view.getUint16(at + 32, true);
      const local = view.getUint32(at + 42, true);
      const path = decoder.decode(bytes.subarray(at + 46, at + 46 + nameLength)).replace(/\\/g, '/');
      at += 46 + nameLength + extraLength + commentLength;
      if (path.endsWith('/')) continue;
      if (local + 30 > bytes.length || view.getUint32(local, true) !== 0x04034b50) {
        throw new Error(`${name}: ${path}: damaged entry`);
      }
      const start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
      const data = bytes.subarray(start, start + packed);
      if (data.length !== packed) throw new Error(`${name}: ${path}: the archive is cut short`);
      if (method === 0) files.push({ path, data: data.slice() });
      else if (method === 8) files.push({ path, data: await inflateRaw(data) });
      else throw new Error(`${name}: ${path}: a compression method this page cannot read`);
    }
    return files;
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
      const data = new Uint8Array(await file.arrayBuffer());
      if (list.length === 1 && /\.zip$/i.test(file.name)) return unzip(data, file.name);
      files.push({ path: file.webkitRelativePath || file.name, data });
    }
    return files;
  }

  async function demoFiles() {
    const response = await fetch('demo/files.json');
    if (!response.ok) throw new Error('demo/files.json: the demo is missing from this site');
    const names = await response.json();
    return Promise.all(
      names.map(async (path) => {
        const file = await fetch(`demo/${path.split('/').map(encodeURIComponent).join('/')}`);
        if (!file.ok) throw new Error(`demo/${path}: ${file.status} ${file.statusText}`);
        return { path, data: new Uint8Array(await file.arrayBuffer()) };
      }),
    );
  }

  // A zip that the page's address names (?zip=episode.zip), from this site only.
  async function zipOfAddress(name) {
    const url = new URL(name, window.location.href);
    if (url.origin !== window.location.origin) {
      throw new Error(`${name}: the page fetches episodes from its own site only`);
    }
    const response = await fetch(url);
    if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
    return unzip(new Uint8Array(await response.arrayBuffer()), name);
  }

  // --- the game in the emulator ---
  const game = { running: false, exitCode: -1, ci: null, lastFrame: null };

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`${src}: cannot be loaded`));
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

  function emulatorKey(event, pressed) {
    if (!game.running || !game.ci) return;
    const key = emulatorKeys[event.code];
    if (key === undefined) return;
    event.preventDefault();
    game.ci.sendKeyEvent(key, pressed);
  }
  window.addEventListener('keydown', (event) => emulatorKey(event, true));
  window.addEventListener('keyup', (event) => emulatorKey(event, false));

  // Runs DOSBox in the emulator, in the place of the launcher's screen, with the launcher's
  // configuration and files and the game directory at `cDrive`; resolves to the exit code that
  // the batch file writes down in `resultFile`.
  page.runGame = async (current, config, directory, cDrive, resultFile, files) => {
    if (!window.emulators) await loadScript('emulators/emulators.js');
    const emulators = window.emulators;
    emulators.pathPrefix = new URL('emulators/', window.location.href).href;
    const fs = current.module.FS;
    const everything = [
      { dosboxConf: config, jsdosConf: { version: emulators.version } },
      ...filesUnder(fs, directory).map((f) => ({ path: `${cDrive}/${f.path}`, contents: f.contents })),
      ...files,
    ];
    const ci = await emulators.dosboxDirect(everything);
    game.ci = ci;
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
      showPixels(pixels, width, height, channels);
      game.lastFrame = { width, height, channels, pixels: pixels.slice(0, width * height * channels) };
    });
    // The file system's listing is asked for until the exit code's file is in it: reading a
    // file that is not there yet holds the emulator up, a listing does not.
    const [folder, file] = resultFile.split('/');
    const written = (tree) =>
      (tree.nodes || []).some(
        (node) => node.name === folder && (node.nodes || []).some((n) => n.name === file),
      );
    try {
      for (;;) {
        if (current.stopping) return 0;
        await new Promise((resolve) => setTimeout(resolve, 200));
        if (!written(await ci.fsTree())) continue;
        const text = new TextDecoder().decode(await ci.fsReadFile(resultFile));
        const code = Number.parseInt(text.trim(), 10);
        return Number.isInteger(code) && code >= 0 && code <= 255 ? code : 0;
      }
    } finally {
      game.ci = null;
      await ci.exit().catch(() => {});
    }
  };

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
        setStatus(text);
      },
      stopRequested() {
        return current.stopping;
      },
      addGameFile(path, contents) {
        current.gameFiles.push({ path, contents });
      },
      startGame(config, directory, cDrive, resultFile) {
        if (!page.runGame) return false;
        const files = current.gameFiles;
        current.gameFiles = [];
        game.running = true;
        game.exitCode = -1;
        page
          .runGame(current, config, directory, cDrive, resultFile, files)
          .then((code) => {
            page.gameExitCodes.push(code);
            game.exitCode = code;
          })
          .catch((e) => {
            setStatus(`The game could not run: ${e.message}`);
            game.exitCode = 0;
          })
          .finally(() => {
            game.running = false;
          });
        return true;
      },
      gameExitCode() {
        return game.running ? -1 : game.exitCode;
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
    if (game.ci) await game.ci.exit().catch(() => {});
    await Promise.race([run.endedPromise, new Promise((r) => setTimeout(r, 2000))]);
  }

  async function start(files, label) {
    await stopRun();
    setStatus('');
    $('again').hidden = true;
    page.ended = null;
    const current = { files, label, stopping: false, ended: false, gameFiles: [] };
    current.endedPromise = new Promise((resolve) => {
      current.resolveEnded = resolve;
    });
    run = current;
    page.runs += 1;
    page.episode = files.map((f) => f.path);
    const module = await window.createLauncher({
      launcherPage: bridgeFor(current),
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    });
    current.module = module;
    writeFiles(module.FS, '/episode', files);
    stage.focus();
    module.callMain(['/episode']);
  }

  async function startWith(loading, label) {
    try {
      const files = episodeFrom(await loading);
      if (files.length === 0) throw new Error(`${label}: no files in it`);
      await start(files, label);
    } catch (e) {
      setStatus(e.message);
    }
  }

  $('again').addEventListener('click', () => {
    if (run) start(run.files, run.label);
  });
  $('pick-folder').addEventListener('change', (event) => {
    if (event.target.files.length > 0) startWith(filesOfFileList(event.target.files), 'the folder');
  });
  $('pick-zip').addEventListener('change', (event) => {
    if (event.target.files.length > 0) startWith(filesOfFileList(event.target.files), 'the zip');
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
        'the dropped files',
      );
    }
  });

  page.start = start;
  page.unzip = unzip;
  page.game = game;
  page.loadScript = loadScript;

  layout();
  const zip = new URLSearchParams(window.location.search).get('zip');
  startWith(zip ? zipOfAddress(zip) : demoFiles(), zip || 'the demo');
})();
