// files.js - files in and out: open a script or a .tnf (shown as its
// script), save the script, download the toon as tnf compile writes it,
// and pictures for the background.
import * as engine from './engine.js';
import { state } from './state.js';
import { titleField } from './recent.js';

export function download(name, bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

// The name of the file last opened, for a script without a title.
let openedName = '';

const RESERVED_NAMES = /^(con|prn|aux|nul|com[0-9¹²³]|lpt[0-9¹²³])(\.|$)/i;

// A title as a file name every system takes: no path or other characters
// Windows refuses, no trailing dots or spaces, not a device name; '' when
// nothing is left.
export function safeFileName(title) {
  let name = title.replace(/[\u0000-\u001f\u007f<>:"/\\|?*]+/g, ' ').replace(/\s+/g, ' ').trim();
  name = name.slice(0, 100).replace(/[. ]+$/, '');
  name = name.replace(RESERVED_NAMES, '$1_$2');
  return name;
}

// The script's files are named after its title, else the file it came
// from, else "toon".
function baseName(script) {
  return safeFileName(titleField(script) ?? '') || openedName || 'toon';
}

export function saveScript(script) {
  download(`${baseName(script)}.txt`, script, 'text/plain;charset=utf-8');
}

// The toon as it compiled, named after the script it compiled from.
export function downloadToon() {
  if (state.toon) download(`${baseName(state.script)}.tnf`, engine.toonBytes(), 'application/octet-stream');
}

const TOON_MAGIC = 'Tumbo Toon Frame File';

// A file's script: its text, or a toon's dump. { script } or { reason }.
export async function readScriptFile(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  openedName = safeFileName(file.name.replace(/\.[^.]*$/, ''));
  const head = new TextDecoder('latin1').decode(bytes.subarray(0, TOON_MAGIC.length));
  if (/\.tnf$/i.test(file.name) || head === TOON_MAGIC) {
    const dumped = engine.dumpToon(bytes);
    return dumped.script !== null ? { script: dumped.script } : { reason: `${file.name}: ${dumped.reason}` };
  }
  const bad = firstNotUtf8(bytes);
  if (bad) {
    // refused as the compiler refuses it: a byte replaced here would be lost on saving
    const byte = bytes[bad.at].toString(16).toUpperCase().padStart(2, '0');
    return { reason: `${file.name}: line ${bad.line}: the script is not UTF-8 here (byte 0x${byte}); save it as UTF-8, or write a byte as \\xHH` };
  }
  return { script: new TextDecoder('utf-8').decode(bytes) };
}

// The first byte that is no well-formed UTF-8 (overlong forms and surrogates
// included) and its line, lines ending as the compiler ends them; null for none.
function firstNotUtf8(bytes) {
  let line = 1;
  for (let i = 0; i < bytes.length;) {
    const first = bytes[i];
    if (first < 0x80) {
      if (first === 0x0A || (first === 0x0D && bytes[i + 1] !== 0x0A)) line++;
      i++;
      continue;
    }
    const more = first >= 0xC2 && first < 0xE0 ? 1 : first >= 0xE0 && first < 0xF0 ? 2 : first >= 0xF0 && first < 0xF5 ? 3 : -1;
    let value = first & (0x3F >> more);
    let whole = more > 0 && i + more < bytes.length;
    for (let k = 1; whole && k <= more; k++) {
      whole = (bytes[i + k] & 0xC0) === 0x80;
      value = value << 6 | (bytes[i + k] & 0x3F);
    }
    if (!whole || value < [0, 0x80, 0x800, 0x10000][more] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
      return { at: i, line };
    i += more + 1;
  }
  return null;
}

// A picture file as BMP bytes the stage reads: a BMP as it is, anything the
// browser decodes (PNG) as a 32-bit top-down BMP of its pixels.
export async function pictureAsBmp(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  if (bytes[0] === 0x42 && bytes[1] === 0x4D) return bytes;
  const bitmap = await createImageBitmap(new Blob([bytes]));
  const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
  const context = canvas.getContext('2d');
  context.drawImage(bitmap, 0, 0);
  const rgba = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
  const header = 14 + 40;
  const bmp = new Uint8Array(header + rgba.length);
  const fields = new DataView(bmp.buffer);
  bmp[0] = 0x42;
  bmp[1] = 0x4D;
  fields.setUint32(2, bmp.length, true);
  fields.setUint32(10, header, true);
  fields.setUint32(14, 40, true);
  fields.setInt32(18, bitmap.width, true);
  fields.setInt32(22, -bitmap.height, true);
  fields.setUint16(26, 1, true);
  fields.setUint16(28, 32, true);
  for (let i = 0; i < rgba.length; i += 4) {
    bmp[header + i] = rgba[i + 2];
    bmp[header + i + 1] = rgba[i + 1];
    bmp[header + i + 2] = rgba[i];
  }
  return bmp;
}
