// address.js - the work in a link: the script in the address as #s= and
// the base64url of its raw-deflated UTF-8 text, with &t= the seconds a
// paused play stands at, &c= the character, &b= the background, &z= the
// zoom and &p= the scale (0 the screen's), so a link reproduces a toon
// exactly. A pack and a picture cannot
// go in a link: it holds the built-in character and the texture instead.
// (What the browser keeps of the work is recent.js's.)
import { state, LARGEST_ZOOM, SCALES } from './state.js';

function toBase64Url(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(code) {
  const text = atob(code.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return bytes;
}

// The most text a link may unpack to: a script of the largest toon, every
// frame's text escaped, is a fraction of it. A link past it is refused as it
// unpacks, before it takes the memory it claims.
const LARGEST_SCRIPT = 32 << 20;

async function pipe(bytes, transform, largest = Infinity) {
  const reader = new Blob([bytes]).stream().pipeThrough(transform).getReader();
  const parts = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > largest) {
      reader.cancel();
      throw new Error('the script is too long');
    }
    parts.push(value);
  }
  const joined = new Uint8Array(size);
  let at = 0;
  for (const part of parts) {
    joined.set(part, at);
    at += part.length;
  }
  return joined;
}

export async function encodeScript(script) {
  return toBase64Url(await pipe(new TextEncoder().encode(script), new CompressionStream('deflate-raw')));
}

export async function decodeScript(code) {
  return new TextDecoder().decode(await pipe(fromBase64Url(code), new DecompressionStream('deflate-raw'), LARGEST_SCRIPT));
}

// The latest time a link stands at: a day, as far as tnf preview --at goes.
// The play is run there as the page opens; a later time is taken as this.
const LATEST_TIME = 86400;

function readLook(fields) {
  const look = {};
  const character = fields.get('c');
  if (character === 'tumbo' || character === 'rivet') look.character = character;
  const background = fields.get('b');
  if (background === 'texture') look.background = 'texture';
  else if (/^[0-9a-fA-F]{6}$/.test(background ?? '')) {
    look.background = 'colour';
    look.colour = parseInt(background, 16);
  }
  const zoom = fields.get('z');
  if (/^\d{1,2}$/.test(zoom ?? '')) look.zoom = Number(zoom) <= LARGEST_ZOOM ? Number(zoom) : 0;
  const scale = fields.get('p');
  if (/^\d{1,3}$/.test(scale ?? '')) look.scale = SCALES.includes(Number(scale)) ? Number(scale) : 0;
  return look;
}

// What the address holds: { script, at, unreadable, look } (at in seconds),
// each null when missing or unreadable; unreadable is true when a script is
// there but cannot be had from it. look has what the link gives of the
// character, background, zoom and scale ({ character, background, colour,
// zoom, scale });
// a link without them (one made before they went in links) leaves the
// page's as they are.
export async function readAddress() {
  const fields = new URLSearchParams(location.hash.slice(1));
  let script = null;
  if (fields.get('s')) {
    try {
      script = await decodeScript(fields.get('s'));
    } catch {
      script = null;
    }
  }
  const at = Number.parseFloat(fields.get('t'));
  return {
    script,
    at: Number.isFinite(at) && at >= 0 ? Math.min(at, LATEST_TIME) : null,
    unreadable: !!fields.get('s') && script === null,
    look: readLook(fields),
  };
}

// The look as a link holds it: a pack goes as the built-in character, a
// picture as the texture.
function lookFields() {
  const character = state.character === 'rivet' ? 'rivet' : 'tumbo';
  const background = state.background === 'colour' ? state.colour.toString(16).padStart(6, '0') : 'texture';
  return `&c=${character}&b=${background}&z=${state.zoom}&p=${state.scale}`;
}

// What a link leaves out of the look on the stage, as a sentence, or ''.
export function linkLeavesOut() {
  const out = [];
  if (state.character === 'pack') out.push('the built-in character instead of the pack');
  if (state.background === 'picture') out.push('the texture instead of the picture');
  return out.length ? `A link holds no pack or picture: it has ${out.join(' and ')}.` : '';
}

// The link to a script (with the look on the stage), paused at the seconds
// given when they are.
export async function linkTo(script, at = null) {
  let hash = `#s=${await encodeScript(script)}`;
  if (at !== null) hash += `&t=${Number(at.toFixed(3))}`;
  hash += lookFields();
  return `${location.href.split('#')[0]}${hash}`;
}

let writing = Promise.resolve();

// Puts the script (and the time) in the address without a new history entry.
// The address follows a moment after (the script is packed first): the
// entry keeps when its script was asked for, which a reload reads.
export function writeAddress(script, at = null) {
  const asked = Date.now();
  writing = writing.then(async () => {
    history.replaceState({ asked }, '', await linkTo(script, at));
  });
  return writing;
}

// When the script in the address was asked for, or 0 when the page has
// not written it (a link opened).
export function addressAsked() {
  return Number(history.state?.asked) || 0;
}
