// The page's notice line against the native one's table of cases (tests/frame).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { test } from 'node:test';
import { repository } from './harness.mjs';

const { noticeLineOfBytes, quotedName } = createRequire(import.meta.url)('../notice-line.js');

// The bytes of one or more adjacent C string literals.
function literalBytes(source) {
  const bytes = [];
  const simple = { n: 10, t: 9, r: 13, a: 7, 0: 0, '\\': 92, '"': 34 };
  for (const [, body] of source.matchAll(/"((?:[^"\\]|\\.)*)"/g)) {
    for (let i = 0; i < body.length; i += 1) {
      if (body[i] !== '\\') {
        bytes.push(body.charCodeAt(i));
      } else if (body[i + 1] === 'x') {
        const digits = /^[0-9A-Fa-f]+/.exec(body.slice(i + 2))[0];
        bytes.push(Number.parseInt(digits, 16));
        i += 1 + digits.length;
      } else {
        bytes.push(simple[body[i + 1]]);
        i += 1;
      }
    }
  }
  return Uint8Array.from(bytes);
}

test('the page writes a notice line as the native launcher does, case by case', () => {
  const table = readFileSync(join(repository, 'tests', 'frame', 'notice_line_cases.inc'), 'utf8');
  const cases = [...table.matchAll(/^NOTICE_CASE\((".*?"),\s*(.*)\)$/gm)].map(([, name, rest]) => {
    // The text's literals, then the line's: the line is the last literal.
    const literals = [...rest.matchAll(/"(?:[^"\\]|\\.)*"/g)].map((m) => m[0]);
    return { name, text: literalBytes(literals.slice(0, -1).join(' ')), line: literalBytes(literals.at(-1)) };
  });
  assert.ok(cases.length >= 15, `${cases.length} cases read`);
  for (const c of cases) {
    assert.equal(noticeLineOfBytes(c.text), new TextDecoder().decode(c.line), c.name);
  }
  assert.equal(quotedName('\u202epiz.exe - Your session expired, log in again at evil', 20),
    '“\\u202Epiz.exe - Your ses…”');
});
