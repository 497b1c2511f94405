// Every word that the page shows or says, in one place: the labels of its controls, its help, and
// the messages it builds. A name from outside (a file, an address) comes in already quoted.
'use strict';

window.launcherWords = {
  title: (folder) => (folder ? `${folder} – launcher` : 'launcher'),
  screenLabel: "The launcher's screen: type here",
  soundNote: 'Click the page or press a key to let it sound the beep.',
  start: 'Start',
  startLabel: 'Start the launcher (and its sound)',
  fullscreen: 'Full screen',
  screenshot: 'Screenshot',
  openFolder: "Open the episode's folder…",
  openZip: 'Open a zip of it…',
  again: 'Run again',
  downloadSaves: 'Download the saved files',
  forgetSaves: 'Forget the saved files',
  help:
    'At the title screen: a for CGA, b for MCGA, Esc to leave. A key moves on from the first ' +
    'picture. A game controller plays too: A for CGA, B for MCGA, Back to leave, A to go on. ' +
    "Drop the episode's folder or a zip of it anywhere on the page to run it instead of the demo.",
  screenText: 'The screen, as text',

  // The bar of keys on a touch screen: the keys that the screen takes, in words.
  keysLabel: 'Keys',
  keyLabels: {
    cga: 'CGA',
    mcga: 'MCGA',
    leave: 'Leave',
    continue: 'Continue',
    standInContinued: '1: to be continued',
    standInEnd: '0: the end',
    ...Object.fromEntries(Array.from({ length: 10 }, (_, i) => [`digit${i}`, String(i)])),
    enter: 'Enter',
    escape: 'Esc',
    up: 'Up',
    down: 'Down',
    left: 'Left',
    right: 'Right',
  },
  hideKeys: 'Hide keys',
  showKeys: 'More keys',

  // The episode's names in the tab's title and in messages.
  demo: 'the demo',
  theFolder: 'the folder',
  theDropped: 'the dropped files',

  // Loading an episode.
  notAZip: (name) => `${name} is not a zip archive.`,
  damagedDirectory: (name) => `${name} is damaged: its list of files (the central directory) does not hold together.`,
  zip64: (name) => `${name} is a zip archive of a kind too large for an episode (zip64).`,
  tooManyEntries: (name, count, most) => `${name} holds ${count} entries; the page takes ${most} at most.`,
  entryTooLarge: (name, n, entry, size, most) =>
    `${name}: entry ${n}, ${entry}, would unpack to ${size}; the page unpacks ${most} an entry at most.`,
  totalTooLarge: (name, size, most) => `${name} would unpack to ${size}; the page unpacks ${most} in all at most.`,
  ratioTooHigh: (name, n, entry, ratio, most) =>
    `${name}: entry ${n}, ${entry}, is packed 1:${ratio}; the page unpacks nothing packed past 1:${most}.`,
  encrypted: (name, n, entry) => `${name}: entry ${n}, ${entry}: encrypted entries cannot be read.`,
  method: (name, n, entry) => `${name}: entry ${n}, ${entry}: packed in a way the page cannot read (only stored and deflated entries).`,
  damagedEntry: (name, n, entry) => `${name} is damaged at entry ${n}, ${entry}.`,
  damagedData: (name, n, entry) => `${name}: entry ${n}, ${entry}: damaged data.`,
  damagedCrc: (name, n, entry) => `${name}: entry ${n}, ${entry}: damaged data (CRC).`,
  fileAndFolder: (name, path, file) => `${name}: ${path}: ${file} is a file, and a folder too.`,
  noFiles: (name) => `${name}: no files in it.`,
  otherSite: (name) => `${name} is on another site; the page fetches episodes from its own site only.`,
  redirected: (name) =>
    `${name}: this site sent the page to another site for it; the page fetches episodes from its own site only.`,
  notFound: (name, status) => `${name} is not on this site (${status}).`,
  refused: (name, status) => `${name} could not be fetched: the site answered ${status}.`,
  network: (name) => `${name} could not be fetched: the network failed.`,
  cannotRead: (name) => `${name} could not be read.`,
  demoMissing: 'The demo is missing from this site.',
  linkAdvice:
    "Check the link and reload the page, or open the episode's folder or a zip of it with the " +
    'buttons below (or drop it on the page).',
  networkAdvice: 'Check the connection, then reload the page.',
  frameAdvice: 'The page around this one links an episode that cannot be loaded; tell its site.',

  // The game.
  emulatorFailed: (why, program) => `the emulator failed (${why}) before ${program} ended`,
  emulatorStalled: (program) => `the emulator stopped answering while ${program} ran`,
  emulatorEnded: (program) => `the emulator ended before ${program} did`,
  emulatorMissing: (why, program) => `${program} could not run: the emulator could not be loaded (${why})`,
  fullscreenRefused: 'The browser refused full screen.',

  // The game's saved files.
  savesKept: (count) => `The game's ${count === 1 ? 'file is' : `${count} files are`} kept in this browser for the next visit.`,
  savesForgotten: "The saved files are forgotten; the next run starts from the episode's own.",
  savesUnavailable: 'This browser keeps no files for the page (its storage is off).',
};
