// engine.js - the WebAssembly module behind the page: the engine, the
// portable layer, the toon compiler and the stage (studio/studio.cpp). Every
// call into the module goes through here; the rest of the page sees plain
// values.
import LoadTumbo from 'tumbo-module';

let module = null;
let started = false;
let markReady = null;

// Settles once the module has started: what the page does before then
// waits for it.
export const ready = new Promise((resolve) => { markReady = resolve; });

export function isReady() {
  return started;
}

// The module's bytes: inlined in the self-contained page, else fetched
// beside it. Given to the module as they are, so it fetches nothing itself.
async function wasmBytes() {
  const inline = document.getElementById('tumbo-wasm');
  if (inline) {
    const text = atob(inline.textContent.trim());
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes;
  }
  const response = await fetch(new URL('tumbo.wasm', document.baseURI));
  if (!response.ok) throw new Error(`tumbo.wasm: ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

export async function loadEngine() {
  const wasmBinary = await wasmBytes();
  module = await LoadTumbo({ wasmBinary, print: () => {}, printErr: () => {} });
  if (!module._StudioStart()) throw new Error('the module was linked with its data below 64 KiB');
  started = true;
  markReady();
}

// A string goes in as the browser's own UTF-8, which writes U+FFFD for half
// of a surrogate pair; the module's own conversion would join the half to
// the unit after it, swallowing a closing quote. use(at, length) has its
// bytes, zero-terminated besides for a call that takes no length.
function withString(text, use) {
  const bytes = new TextEncoder().encode(text);
  const at = module._malloc(bytes.length + 1);
  module.HEAPU8.set(bytes, at);
  module.HEAPU8[at + bytes.length] = 0;
  try {
    return use(at, bytes.length);
  } finally {
    module._free(at);
  }
}

function withBytes(bytes, use) {
  const at = module._malloc(Math.max(bytes.length, 1));
  module.HEAPU8.set(bytes, at);
  try {
    return use(at);
  } finally {
    module._free(at);
  }
}

// Compiles a script, every character of it (a NUL too, as tnf compile
// reads it): { ok, diagnostics: [{ severity, line, frame, message }],
// texts: [{ line, frame, characters, places, limit, fits }] }, fits null
// where the bubble's layout does not tell.
export function compile(script) {
  const ok = withString(script, (at, length) => module._StudioCompile(at, length)) !== 0;
  return {
    ok,
    diagnostics: JSON.parse(module.UTF8ToString(module._StudioDiagnostics())),
    texts: JSON.parse(module.UTF8ToString(module._StudioTexts())),
  };
}

// The script with its frames numbered in order, nothing else of it changed.
export function renumber(script) {
  withString(script, (at, length) => module._StudioRenumber(at, length));
  const at = module._StudioText();
  return new TextDecoder().decode(module.HEAPU8.subarray(at, at + module._StudioTextSize()));
}

// The last toon that compiled, as tnf compile writes it.
export function toonBytes() {
  const at = module._StudioToon();
  return module.HEAPU8.slice(at, at + module._StudioToonSize());
}

// A toon's script, or null with the reason when the bytes hold no toon.
export function dumpToon(bytes) {
  const ok = withBytes(bytes, (at) => module._StudioDump(at, bytes.length)) !== 0;
  const text = module.UTF8ToString(module._StudioText());
  return ok ? { script: text } : { script: null, reason: text };
}

// The background of the plays started from now: 'texture', a colour
// 0xRRGGBB, or a BMP picture's bytes. False when the stage cannot show the
// picture, backgroundRefusal() then saying why.
export function setBackground(kind, value) {
  if (kind === 'colour') return module._StudioSetBackground(1, value, 0, 0) !== 0;
  if (kind === 'picture') return withBytes(value, (at) => module._StudioSetBackground(2, 0, at, value.length)) !== 0;
  return module._StudioSetBackground(0, 0, 0, 0) !== 0;
}

export function backgroundRefusal() {
  return module.UTF8ToString(module._StudioRefusal());
}

// The character of the plays started from now: 'tumbo' (built in),
// 'rivet' (shipped with the page), or a pack's bytes and its file name.
// { ok } or { ok: false, reason } with the library's own refusal.
export function setCharacter(kind, bytes = null, name = '') {
  const code = { tumbo: 0, rivet: 1, pack: 2 }[kind] ?? 0;
  const used = code !== 2 ? module._StudioSetCharacter(code, 0, 0, 0)
    : withBytes(bytes, (at) => withString(name, (nameAt) => module._StudioSetCharacter(2, at, bytes.length, nameAt)));
  return used !== 0 ? { ok: true } : { ok: false, reason: module.UTF8ToString(module._StudioRefusal()) };
}

// Puts the last toon that compiled on the stage at time 0:
// { length, frames: [{ frame, start, stand }] } in milliseconds, or null.
export function play() {
  if (!module._StudioPlay()) return null;
  return JSON.parse(module.UTF8ToString(module._StudioFrames()));
}

// Moves the virtual clock on; whether the play goes on.
export function advance(milliseconds) {
  return module._StudioAdvance(milliseconds) !== 0;
}

// The most milliseconds the module's clock moves in one call, some 24 days:
// a seek past it stands there.
const LONGEST_CALL = 0x7FFFFFFF;

// Plays again from the start to the time given; whether the play goes on.
export function seek(milliseconds) {
  return module._StudioSeek(Math.min(Math.max(0, Math.round(milliseconds)), LONGEST_CALL) || 0) !== 0;
}

export function time() {
  return module._StudioTime();
}

export function frame() {
  return module._StudioFrame();
}

// The window: { width, height, pixels (0x00RRGGBB, a view into the
// module's memory, valid until the next call), changed: [l, t, r, b] }.
export function view() {
  const width = module._StudioWidth();
  const height = module._StudioHeight();
  const at = module._StudioPixels();
  const changedAt = module._StudioChanged() >> 2;
  const changed = Array.from(module.HEAP32.subarray(changedAt, changedAt + 4));
  const pixels = at ? module.HEAPU32.subarray(at >> 2, (at >> 2) + width * height) : null;
  return { width, height, pixels, changed };
}

// The frame he stands at, or -1 while he walks or is offstage.
export function standing() {
  return module._StudioStanding();
}

// Where he is drawn: { left, top, right, bottom } in the window's pixels.
export function character() {
  const at = module._StudioCharacter() >> 2;
  const [left, top, right, bottom] = module.HEAP32.subarray(at, at + 4);
  return { left, top, right, bottom };
}

// A pose's picture: { width, height, pixels (0x00RRGGBB, a copy) }, black
// where nothing is drawn; null when it cannot be had.
export function posePicture(pose) {
  const at = module._StudioPosePicture(pose);
  if (!at) return null;
  const sizeAt = module._StudioPictureSize() >> 2;
  const [width, height] = module.HEAP32.subarray(sizeAt, sizeAt + 2);
  return { width, height, pixels: module.HEAPU32.slice(at >> 2, (at >> 2) + width * height) };
}
