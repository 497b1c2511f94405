// Every word that the page shows or says, in one place: the labels of its controls, its help, and
// the messages it builds. A name from outside (a file, an address) comes in already quoted.
//
// Each is written in English and looked up, by its English text, in the catalogue of the
// visitor's language (page-catalogues.js, made at build time from the program's catalogues,
// po/LANG.po): the language chosen on the page and remembered, else the first of the browser's
// languages that has a catalogue, else English. Places for names are written {name}.
'use strict';

(() => {
  const catalogues = window.launcherCatalogues || {};
  const storageKey = 'launcher-language';
  const remembered = (() => {
    try {
      return window.localStorage.getItem(storageKey);
    } catch {
      return null;
    }
  })();
  // "es-ES" finds es_ES, then es.
  const catalogueOf = (tag) => {
    if (!tag) return null;
    const [language, region] = tag.replace('_', '-').split('-');
    const names = region ? [`${language.toLowerCase()}_${region.toUpperCase()}`, language.toLowerCase()] : [language.toLowerCase()];
    for (const name of names) {
      if (name === 'en') return 'en';
      if (Object.hasOwn(catalogues, name)) return name;
    }
    return null;
  };
  const wanted = remembered ? [remembered] : [...(navigator.languages || []), navigator.language];
  let language = 'en';
  for (const tag of wanted) {
    const found = catalogueOf(tag);
    if (found) {
      language = found;
      break;
    }
  }
  const catalogue = language === 'en' ? null : catalogues[language];
  const fill = (text, places) =>
    text.replace(/\{(\w+)\}/g, (place, name) => (Object.hasOwn(places, name) ? String(places[name]) : place));
  const t = (english, places = {}) => fill((catalogue && catalogue.words[english]) || english, places);
  const tn = (one, many, count, places = {}) => {
    const forms = catalogue && catalogue.plurals[one];
    const index = catalogue ? catalogue.plural(count) : count === 1 ? 0 : 1;
    const text = (forms && forms[index]) || (count === 1 ? one : many);
    return fill(text, { count, ...places });
  };
  // A language named in its own words ("Español"), as a switch between languages shows it.
  const ownName = (name) => {
    const shown = new Intl.DisplayNames([name], { type: 'language' }).of(name) || name;
    return shown.charAt(0).toLocaleUpperCase(name) + shown.slice(1);
  };
  window.launcherLanguage = {
    language,
    // The languages there is a catalogue for, English first, each named in its own words.
    offered: [['en', 'English'], ...Object.keys(catalogues).map((name) => [name, ownName(name)])],
    choose(name) {
      try {
        window.localStorage.setItem(storageKey, name);
      } catch {
        // A browser that keeps nothing for the page: the choice holds for this visit.
      }
    },
  };

window.launcherWords = {
  title: (folder) => (folder ? t('{folder} – launcher', { folder }) : 'launcher'),
  screenLabel: t("The launcher's screen: type here"),
  soundNote: t('Click the page or press a key to let it sound the beep.'),
  start: t('Start'),
  startLabel: t('Start the launcher (and its sound)'),
  fullscreen: t('Full screen'),
  screenshot: t('Screenshot'),
  openFolder: t("Open the episode's folder…"),
  openZip: t('Open a zip of it…'),
  again: t('Run again'),
  downloadSaves: t('Download the saved files'),
  forgetSaves: t('Forget the saved files'),
  help: t(
    'At the title screen: a for CGA, b for MCGA, Esc to leave. A key moves on from the first ' +
      'picture. A game controller plays too: A for CGA, B for MCGA, Back to leave, A to go on. ' +
      "Drop the episode's folder or a zip of it anywhere on the page to run it instead of the demo.",
  ),
  screenText: t('The screen, as text'),
  language: t('Language'),

  // The bar of keys on a touch screen: the keys that the screen takes, in words.
  keysLabel: t('Keys'),
  keyLabels: {
    cga: 'CGA',
    mcga: 'MCGA',
    leave: t('Leave'),
    continue: t('Continue'),
    standInContinued: t('1: to be continued'),
    standInEnd: t('0: the end'),
    ...Object.fromEntries(Array.from({ length: 10 }, (_, i) => [`digit${i}`, String(i)])),
    enter: t('Enter'),
    escape: 'Esc',
    up: t('Up'),
    down: t('Down'),
    left: t('Left'),
    right: t('Right'),
  },
  hideKeys: t('Hide keys'),
  showKeys: t('More keys'),

  // The episode's names in the tab's title and in messages.
  demo: t('the demo'),
  theFolder: t('the folder'),
  theDropped: t('the dropped files'),

  // Loading an episode.
  notAZip: (name) => t('{name} is not a zip archive.', { name }),
  damagedDirectory: (name) =>
    t('{name} is damaged: its list of files (the central directory) does not hold together.', { name }),
  zip64: (name) => t('{name} is a zip archive of a kind too large for an episode (zip64).', { name }),
  tooManyEntries: (name, count, most) => t('{name} holds {count} entries; the page takes {most} at most.', { name, count, most }),
  entryTooLarge: (name, n, entry, size, most) =>
    t('{name}: entry {n}, {entry}, would unpack to {size}; the page unpacks {most} an entry at most.', {
      name,
      n,
      entry,
      size,
      most,
    }),
  totalTooLarge: (name, size, most) =>
    t('{name} would unpack to {size}; the page unpacks {most} in all at most.', { name, size, most }),
  moreThan: (size) => t('more than {size}', { size }),
  ratioTooHigh: (name, n, entry, ratio, most) =>
    t('{name}: entry {n}, {entry}, is packed 1:{ratio}; the page unpacks nothing packed past 1:{most}.', {
      name,
      n,
      entry,
      ratio,
      most,
    }),
  encrypted: (name, n, entry) => t('{name}: entry {n}, {entry}: encrypted entries cannot be read.', { name, n, entry }),
  method: (name, n, entry) =>
    t('{name}: entry {n}, {entry}: packed in a way the page cannot read (only stored and deflated entries).', {
      name,
      n,
      entry,
    }),
  damagedEntry: (name, n, entry) => t('{name} is damaged at entry {n}, {entry}.', { name, n, entry }),
  damagedData: (name, n, entry) => t('{name}: entry {n}, {entry}: damaged data.', { name, n, entry }),
  damagedCrc: (name, n, entry) => t('{name}: entry {n}, {entry}: damaged data (CRC).', { name, n, entry }),
  fileAndFolder: (name, path, file) => t('{name}: {path}: {file} is a file, and a folder too.', { name, path, file }),
  noFiles: (name) => t('{name}: no files in it.', { name }),
  otherSite: (name) => t('{name} is on another site; the page fetches episodes from its own site only.', { name }),
  redirected: (name) =>
    t('{name}: this site sent the page to another site for it; the page fetches episodes from its own site only.', {
      name,
    }),
  notFound: (name, status) => t('{name} is not on this site ({status}).', { name, status }),
  refused: (name, status) => t('{name} could not be fetched: the site answered {status}.', { name, status }),
  network: (name) => t('{name} could not be fetched: the network failed.', { name }),
  cannotRead: (name) => t('{name} could not be read.', { name }),
  demoMissing: t('The demo is missing from this site.'),
  linkAdvice: t(
    "Check the link and reload the page, or open the episode's folder or a zip of it with the " +
      'buttons below (or drop it on the page).',
  ),
  networkAdvice: t('Check the connection, then reload the page.'),
  frameAdvice: t('The page around this one links an episode that cannot be loaded; tell its site.'),

  // The game.
  emulatorFailed: (why, program) => t('the emulator failed ({why}) before {program} ended', { why, program }),
  emulatorStalled: (program) => t('the emulator stopped answering while {program} ran', { program }),
  emulatorEnded: (program) => t('the emulator ended before {program} did', { program }),
  emulatorMissing: (why, program) => t('{program} could not run: the emulator could not be loaded ({why})', { why, program }),
  fullscreenRefused: t('The browser refused full screen.'),

  // The game's saved files.
  savesKept: (count) =>
    tn("The game's file is kept in this browser for the next visit.", "The game's {count} files are kept in this browser for the next visit.", count),
  savesForgotten: t("The saved files are forgotten; the next run starts from the episode's own."),
  savesUnavailable: t('This browser keeps no files for the page (its storage is off).'),
};
})();
