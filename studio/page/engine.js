// engine.js - the WebAssembly module behind the page: the engine, the
// portable layer, the toon compiler and the stage (studio/studio.cpp). Every
// call into the module goes through here; the rest of the page sees plain
// values. The page's instance plays; a worker with an instance of its own
// compiles, checks and surveys (worker.js), or the page's own does when no
// worker can be had.
import LoadTumbo from 'tumbo-module';
import workerCode from 'tumbo-worker';
import { withString as stringInto, withBytes as bytesInto, compileWith, surveyWith, setCharacterWith } from './survey.js';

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

let worker = null;

// The worker from its bundled code, handed the module's bytes: the page
// opened from disk has no address to start one from but a blob's. Settles
// with whether it runs.
function startWorker(wasmBinary) {
  try {
    const address = URL.createObjectURL(new Blob([workerCode], { type: 'text/javascript' }));
    worker = new Worker(address);
    URL.revokeObjectURL(address);
  } catch {
    worker = null;
    return Promise.resolve(false);
  }
  return new Promise((resolve) => {
    worker.onerror = () => {
      resolve(false);
      if (started) dropWorker();
    };
    worker.onmessage = ({ data }) => {
      if (data.kind === 'started' || data.kind === 'failed') resolve(data.kind === 'started');
      else answered(data);
      if (data.kind === 'failed' && started) dropWorker();
    };
    worker.postMessage({ kind: 'start', wasm: wasmBinary });
  });
}

export async function loadEngine() {
  const wasmBinary = await wasmBytes();
  const workerStarted = startWorker(wasmBinary.slice());
  module = await LoadTumbo({ wasmBinary, print: () => {}, printErr: () => {} });
  if (!module._StudioStart()) throw new Error('the module was linked with its data below 64 KiB');
  if (!await workerStarted) {
    worker?.terminate();
    worker = null;
  }
  started = true;
  markReady();
}

// Whether a worker compiles: without one, a compile takes the stage.
export function hasWorker() {
  return worker !== null;
}

const withString = (text, use) => stringInto(module, text, use);
const withBytes = (bytes, use) => bytesInto(module, bytes, use);

// The compiles asked for: only the latest script waits while one is in hand;
// an earlier one that waited is answered null.
let waiting = null;   // { script, answer }
let inHand = null;    // { id, answer, script, surveyedSince }
let lastId = 0;
const surveys = new Map();  // id: the survey's answer

function answered(data) {
  if (data.kind === 'compiled' && inHand?.id === data.id) {
    const { answer, id, surveyedSince } = inHand;
    inHand = null;
    // a survey asked for since (another character or scale) has ended the
    // worker's survey of this toon: it is surveyed again, as things are now
    let plan = Promise.resolve(null);
    if (data.result.ok) plan = surveyedSince ? survey(data.result.toon) : new Promise((resolve) => surveys.set(id, resolve));
    answer({ ...data.result, plan });
    sendNext();
  } else if (data.kind === 'surveyed') {
    surveys.get(data.id)?.(data.plan);
    surveys.delete(data.id);
  }
}

function sendNext() {
  if (inHand || !waiting) return;
  const { script, answer } = waiting;
  waiting = null;
  // a survey not yet answered is of a toon now behind
  for (const resolve of surveys.values()) resolve(null);
  surveys.clear();
  if (!worker) {
    const result = compileWith(module, script);
    const plan = result.ok ? surveyWith(module) : Promise.resolve(null);
    answer({ ...result, plan });
    return;
  }
  inHand = { id: ++lastId, answer, script };
  worker.postMessage({ kind: 'compile', id: inHand.id, script });
}

// A worker that fails once it has started (its module out of memory, say)
// leaves the compiles and surveys to the page's own instance: the script it
// had in hand is compiled again here, unless a later one waits.
function dropWorker() {
  worker.terminate();
  worker = null;
  for (const resolve of surveys.values()) resolve(null);
  surveys.clear();
  if (inHand) {
    if (waiting) inHand.answer(null);
    else waiting = { script: inHand.script, answer: inHand.answer };
    inHand = null;
  }
  sendNext();
}

// Compiles a script: { ok, diagnostics: [{ severity, line, frame, message }],
// toon, plan } and whatever else compileWith gives, toon the bytes tnf
// compile writes (null when it does not compile), plan a promise of the toon's frames as frames() gives them (null
// when they cannot be had, or a later script came first). Answers null when
// a later script came before this one was compiled.
export function compile(script) {
  return new Promise((answer) => {
    waiting?.answer(null);
    waiting = { script, answer };
    if (started) sendNext();
    else ready.then(sendNext);
  });
}

// A toon's frames, surveyed as compile() surveys: a promise of them, null
// when they cannot be had or a later script or survey came first.
export function survey(bytes) {
  for (const resolve of surveys.values()) resolve(null);
  surveys.clear();
  if (!worker) {
    takeToon(bytes);
    return surveyWith(module);
  }
  const id = ++lastId;
  const plan = new Promise((resolve) => surveys.set(id, resolve));
  if (inHand) inHand.surveyedSince = true;
  worker.postMessage({ kind: 'survey', id, toon: bytes });
  return plan;
}

// The script with its frames numbered in order, nothing else of it changed.
export function renumber(script) {
  withString(script, (at, length) => module._StudioRenumber(at, length));
  const at = module._StudioText();
  return new TextDecoder().decode(module.HEAPU8.subarray(at, at + module._StudioTextSize()));
}

// A toon compile() gave, taken by the stage as the last toon that compiled.
export function takeToon(bytes) {
  withBytes(bytes, (at) => module._StudioTakeToon(at, bytes.length));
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
  if (!setCharacterWith(module, code, bytes, name)) return { ok: false, reason: module.UTF8ToString(module._StudioRefusal()) };
  worker?.postMessage({ kind: 'character', code, bytes, name });
  return { ok: true };
}

// His size in the plays started from now, percent of his pictures' own, the
// stage the design size at it; the worker's surveys play at it too. A toon
// too large at it plays at the largest scale the stage offers that it fits.
export function setScale(percent) {
  module._StudioSetScale(percent);
  worker?.postMessage({ kind: 'scale', percent });
}

// The scale of the play on the stage.
export function scale() {
  return module._StudioScale();
}

// Puts the last toon that compiled on the stage at time 0: whether it can be
// played. Surveyed first when asked, its frames then left for frames().
export function play(survey = false) {
  return module._StudioPlay(survey ? 1 : 0) !== 0;
}

// The frames of the last survey: { length, frames: [{ frame, start, stand,
// talk }] } in milliseconds.
export function frames() {
  return JSON.parse(module.UTF8ToString(module._StudioFrames()));
}

// Moves the virtual clock on; whether the play goes on.
export function advance(milliseconds) {
  return module._StudioAdvance(milliseconds) !== 0;
}

// Moves the virtual clock on drawing nothing: the stage shows what it
// should only after show(). Whether the play goes on.
export function advanceUnseen(milliseconds) {
  return module._StudioAdvanceUnseen(milliseconds) !== 0;
}

// Draws the stage once as the play leaves it now; whether the play goes on.
export function show() {
  return module._StudioShow() !== 0;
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
