// Makes page-catalogues.js, the page's words in each language, from the program's compiled
// catalogues (the .mo files that msgfmt makes from po/LANG.po), so that the page and the program
// share one translation of every word:
//   node web/page-catalogues.mjs OUT.js LANG=FILE.mo...
// A catalogue that is damaged stops the build with one line naming it.
import { readFileSync, writeFileSync } from 'node:fs';

function readMo(path) {
  const bytes = readFileSync(path);
  const fail = (why) => {
    throw new Error(`${path}: ${why}`);
  };
  if (bytes.length < 20) fail('too short for a catalogue');
  const magic = bytes.readUInt32LE(0);
  const little = magic === 0x950412de;
  if (!little && magic !== 0xde120495) fail('not a compiled catalogue (.mo)');
  const word = (at) => {
    if (at + 4 > bytes.length) fail('a table runs past its end');
    return little ? bytes.readUInt32LE(at) : bytes.readUInt32BE(at);
  };
  const count = word(8);
  const originals = word(12);
  const translations = word(16);
  const text = (table, i) => {
    const length = word(table + 8 * i);
    const offset = word(table + 8 * i + 4);
    if (offset + length >= bytes.length || bytes[offset + length] !== 0) fail('a string runs past its end');
    return bytes.toString('utf8', offset, offset + length);
  };
  const words = {};
  const plurals = {};
  let header = '';
  for (let i = 0; i < count; i++) {
    const [singular, plural] = text(originals, i).split('\0');
    const translated = text(translations, i);
    if (singular === '') header = translated;
    else if (plural !== undefined) plurals[singular] = translated.split('\0');
    else if (translated !== '') words[singular] = translated;
  }
  const rule = /^Plural-Forms:.*plural=([^;]*);/m.exec(header);
  const expression = rule ? rule[1].trim() : 'n != 1';
  // Only the C expression's own characters: n, numbers, operators and parentheses.
  if (!/^[n0-9\s()?:<>=!&|%+*/-]+$/.test(expression)) fail(`a plural rule the page cannot take: ${expression}`);
  return { words, plurals, expression };
}

const [out, ...languages] = process.argv.slice(2);
const parts = [];
for (const argument of languages) {
  const [name, path] = argument.split('=');
  const { words, plurals, expression } = readMo(path);
  parts.push(
    `${JSON.stringify(name)}: {\n  words: ${JSON.stringify(words)},\n  plurals: ${JSON.stringify(plurals)},\n` +
      `  plural: (n) => Number(${expression}),\n}`,
  );
}
writeFileSync(
  out,
  `// Generated from the compiled catalogues at build time.\n'use strict';\n\nwindow.launcherCatalogues = {\n${parts.join(',\n')},\n};\n`,
);
