// One line of text for the page, whatever a name in it holds: the same rules as the native
// notice line. Control characters become C-style escapes (\n, \t, \r, \e, \xHH), as do the C1
// controls and every byte that is not part of a UTF-8 character; the characters that turn or
// break a line unseen (direction marks, embeddings, overrides, isolates, U+2028, U+2029) become
// \uHHHH. Other characters stay as they are.
'use strict';

(function define(root) {
  const hex = (n, digits) => n.toString(16).toUpperCase().padStart(digits, '0');
  const invisible = (cp) =>
    cp === 0x061c || cp === 0x200e || cp === 0x200f || (cp >= 0x2028 && cp <= 0x202e) ||
    (cp >= 0x2066 && cp <= 0x2069);
  const named = { 0x0a: '\\n', 0x09: '\\t', 0x0d: '\\r', 0x1b: '\\e' };

  // The length of the UTF-8 sequence at bytes[i], or 0 when it is not one.
  function utf8Length(bytes, i) {
    const lead = bytes[i];
    let length = 0;
    let low = 0x80;
    let high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
      length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      length = 3;
      if (lead === 0xe0) low = 0xa0;
      if (lead === 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      length = 4;
      if (lead === 0xf0) low = 0x90;
      if (lead === 0xf4) high = 0x8f;
    } else {
      return 0;
    }
    if (bytes.length - i < length || bytes[i + 1] < low || bytes[i + 1] > high) return 0;
    for (let k = 2; k < length; k += 1) {
      if (bytes[i + k] < 0x80 || bytes[i + k] > 0xbf) return 0;
    }
    return length;
  }

  // The line for `bytes`, UTF-8 or not.
  function noticeLineOfBytes(bytes) {
    let line = '';
    const decoder = new TextDecoder();
    for (let i = 0; i < bytes.length;) {
      const byte = bytes[i];
      if (byte >= 0x80) {
        const length = utf8Length(bytes, i);
        const c1 = length === 2 && byte === 0xc2 && bytes[i + 1] < 0xa0;
        if (length === 0 || c1) {
          line += `\\x${hex(byte, 2)}`;
          i += 1;
          if (c1) line += `\\x${hex(bytes[i++], 2)}`;
          continue;
        }
        const character = decoder.decode(bytes.subarray(i, i + length));
        const cp = character.codePointAt(0);
        line += invisible(cp) ? `\\u${hex(cp, 4)}` : character;
        i += length;
        continue;
      }
      i += 1;
      if (byte >= 0x20 && byte !== 0x7f) line += String.fromCharCode(byte);
      else line += named[byte] || `\\x${hex(byte, 2)}`;
    }
    return line;
  }

  // The same for a string (a lone surrogate is U+FFFD, as in UTF-8).
  function noticeLine(text) {
    return noticeLineOfBytes(new TextEncoder().encode(String(text)));
  }

  // A name from outside the page (its address, a zip, a dropped file) as a message shows it:
  // in quotes, cut to `longest` characters, as one safe line.
  function quotedName(name, longest = 60) {
    const characters = [...String(name)];
    const cut = characters.length > longest ? `${characters.slice(0, longest - 1).join('')}…` : name;
    return `“${noticeLine(cut)}”`;
  }

  const exported = { noticeLine, noticeLineOfBytes, quotedName };
  if (typeof module === 'object' && module.exports) module.exports = exported;
  else root.launcherText = exported;
})(this);
