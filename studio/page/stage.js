// stage.js - the stage: the window's pixels on the canvas at the toon's
// design size, the play run in real time on the virtual clock, and the
// buttons that start, pause and stop it. The canvas carries the play's state
// in data-state (and in data-frames whether the time line has its toon's
// frames yet); the first frame drawn, each seek and each new toon shown
// leave performance entries (tumbo-first-frame, tumbo-seek, tumbo-toon-shown)
// for the figures.
import * as engine from './engine.js';
import { state, changeState, watchState } from './state.js';

// The most a single step moves the play on: a page that was hidden for a
// while goes on from where it was.
const LONGEST_STEP = 250;

let canvas = null;
let context = null;
let image = null;
let image32 = null;
let lastTick = 0;
let carried = 0;
let ticking = 0;

// Copies the window's changed part (or all of it) onto the canvas.
export function drawStage(whole) {
  const view = engine.view();
  if (!view.pixels) return;
  if (!image || image.width !== view.width || image.height !== view.height) {
    canvas.width = view.width;
    canvas.height = view.height;
    image = context.createImageData(view.width, view.height);
    image32 = new Uint32Array(image.data.buffer);
    whole = true;
  }
  const [left, top, right, bottom] = whole ? [0, 0, view.width, view.height] : view.changed;
  if (right <= left || bottom <= top) return;
  const pixels = view.pixels;
  for (let y = top; y < bottom; y++) {
    let at = y * view.width + left;
    const end = y * view.width + right;
    for (; at < end; at++) {
      const p = pixels[at];
      // 0x00RRGGBB to the canvas's bytes R, G, B, A
      image32[at] = 0xFF000000 | (p & 0xFF) << 16 | (p & 0xFF00) | (p >>> 16 & 0xFF);
    }
  }
  context.putImageData(image, 0, 0, left, top, right - left, bottom - top);
  if (!performance.getEntriesByName('tumbo-first-frame').length) performance.mark('tumbo-first-frame');
}

function noteClock(going) {
  changeState({ time: engine.time(), frame: engine.frame(), ...(going === false && state.status === 'playing' ? { status: 'stopped' } : {}) });
}

function tick(now) {
  ticking = 0;
  if (state.status !== 'playing' || sliced) return;
  const elapsed = Math.min((now - lastTick) * state.speed + carried, LONGEST_STEP * state.speed);
  lastTick = now;
  const whole = Math.floor(elapsed);
  carried = elapsed - whole;
  const going = engine.advance(whole);
  drawStage(false);
  noteClock(going);
  if (going) ticking = requestAnimationFrame(tick);
}

function run() {
  lastTick = performance.now();
  carried = 0;
  if (!ticking) ticking = requestAnimationFrame(tick);
}

// A long seek goes in slices of about this many milliseconds of the page's
// time, the page free between them; a seek started later ends it.
const SLICE = 20;
let seekNumber = 0;
let sliced = null;  // settles once the seek in slices under way is over

const turns = [];
const channel = new MessageChannel();
channel.port1.onmessage = () => turns.shift()();
const nextTurn = () => new Promise((resolve) => {
  turns.push(resolve);
  channel.port2.postMessage(null);
});

// Settles once the stage shows what the last seek asked for.
export function seekDone() {
  return sliced ?? Promise.resolve();
}

// Runs the play again from the start to the time given, as seekTo does, a
// slice at a time: the stage shows what it showed until the play is there,
// and does not move on meanwhile.
function seekInSlices(milliseconds, status) {
  const mine = ++seekNumber;
  const started = performance.now();
  const target = Math.min(Math.max(0, Math.round(milliseconds)), 0x7FFFFFFF) || 0;
  let going = engine.seek(0);
  let at = 0;
  let step = 1000;
  const finish = () => {
    if (mine !== seekNumber) return;
    sliced = null;
    performance.measure('tumbo-seek', { start: started, detail: milliseconds });
    drawStage(true);
    const next = status === 'playing' && !going ? 'stopped' : status;
    changeState({ status: next, time: engine.time(), frame: engine.frame() });
    if (next === 'playing') run();
  };
  const slices = async () => {
    while (going && at < target) {
      const sliceStarted = performance.now();
      const by = Math.min(step, target - at);
      going = engine.advance(by);
      at += by;
      const took = performance.now() - sliceStarted;
      step = Math.min(step * 4, Math.max(100, Math.round(by * SLICE / Math.max(took, 1))));
      if (going && at < target) {
        await nextTurn();
        if (mine !== seekNumber) return;
      }
    }
    finish();
  };
  sliced = slices();
}

// Runs the play again from the start to the time given, in the status
// given (the present one when none).
export function seekTo(milliseconds, status = state.status) {
  if (!state.toon) return;
  seekNumber++;
  sliced = null;
  const started = performance.now();
  const going = engine.seek(milliseconds);
  performance.measure('tumbo-seek', { start: started, detail: milliseconds });
  drawStage(true);
  const next = status === 'playing' && !going ? 'stopped' : status;
  changeState({ status: next, time: engine.time(), frame: engine.frame() });
  if (next === 'playing') run();
}

// Puts a toon that has just compiled on the stage. The play goes on from
// the time it was at; a first toon starts playing, or stands paused at
// startAt when that is given. Its frames are plan: given, a promise of them
// that the time line takes when they come (the stage does not wait for
// them), or null to survey them here. The play goes on to where it was in
// slices (seekDone settles once it is there); the toon drawn leaves the
// performance entry tumbo-toon-shown.
export function showToon(bytes, startAt = null, plan = null) {
  if (!engine.play(plan === null)) return false;
  const first = !state.toon;
  const known = plan === null ? engine.frames() : plan.then ? null : plan;
  const held = known?.frames.find((f) => f.frame === state.holdFrame);
  changeState({ toon: bytes, holdFrame: null, ...(known ? { frames: known.frames, length: known.length } : {}) });
  // the canvas says whether the time line has the frames of its toon yet
  canvas.dataset.frames = known ? 'current' : 'coming';
  if (!known) {
    plan.then((later) => {
      if (!later || state.toon !== bytes) return;
      changeState({ frames: later.frames, length: later.length });
      canvas.dataset.frames = 'current';
    });
  }
  if (held) {
    // a frame just directed: he stands there again
    seekTo(held.stand, 'paused');
  } else if (first) {
    if (startAt !== null) seekTo(startAt * 1000, 'paused');
    else seekTo(0, 'playing');
  } else {
    seekInSlices(state.time, state.status === 'ready' || state.status === 'error' ? 'playing' : state.status);
  }
  seekDone().then(() => performance.mark('tumbo-toon-shown'));
  return true;
}

export function play() {
  if (state.status === 'paused') return carryOn();
  seekTo(0, 'playing');
}

export function pause() {
  if (state.status === 'playing') changeState({ status: 'paused' });
}

export function carryOn() {
  if (state.status !== 'paused') return;
  changeState({ status: 'playing' });
  run();
}

export function stop() {
  seekTo(0, 'stopped');
}

export function restart() {
  seekTo(0, 'playing');
}

export function togglePlay() {
  if (state.status === 'playing') pause();
  else if (state.status === 'paused') carryOn();
  else if (state.status === 'stopped' || state.status === 'ready') play();
}

// Where a point of the canvas's box lies in the window's pixels.
export function windowPoint(event) {
  const box = canvas.getBoundingClientRect();
  return {
    x: Math.floor((event.clientX - box.left) * canvas.width / box.width),
    y: Math.floor((event.clientY - box.top) * canvas.height / box.height),
  };
}

export function stageCanvas() {
  return canvas;
}

export function initStage() {
  canvas = document.getElementById('stage');
  context = canvas.getContext('2d', { willReadFrequently: true });
  const buttons = {
    play: document.getElementById('play'),
    pause: document.getElementById('pause'),
    continue: document.getElementById('continue'),
    stop: document.getElementById('stop'),
    restart: document.getElementById('restart'),
  };
  buttons.play.addEventListener('click', play);
  buttons.pause.addEventListener('click', pause);
  buttons.continue.addEventListener('click', carryOn);
  buttons.stop.addEventListener('click', stop);
  buttons.restart.addEventListener('click', restart);
  for (const input of document.querySelectorAll('input[name=speed]')) {
    input.addEventListener('change', () => changeState({ speed: Number(input.value) }));
  }
  const clock = document.getElementById('clock');
  let shown = '';
  watchState((s) => {
    // only what changes is touched: the play changes the state every frame
    const clockText = `${(s.time / 1000).toFixed(1)} s`;
    const key = `${s.status} ${!!s.toon} ${clockText}`;
    if (key === shown) return;
    shown = key;
    canvas.dataset.state = s.status;
    const loaded = s.status !== 'loading' && s.status !== 'error' && s.toon;
    buttons.play.disabled = !loaded || s.status === 'playing' || s.status === 'paused';
    buttons.pause.disabled = s.status !== 'playing';
    buttons.continue.disabled = s.status !== 'paused';
    buttons.stop.disabled = s.status !== 'playing' && s.status !== 'paused';
    buttons.restart.disabled = !loaded;
    clock.textContent = clockText;
  });
}
