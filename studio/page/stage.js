// stage.js - the stage: the window's pixels on the canvas at the toon's
// design size at the stage's scale (by default the one nearest the screen's
// pixel ratio, so that he is drawn for the screen's pixels), shown at a
// whole number of screen pixels to each of them (smoothed only below one):
// at 1x a canvas pixel is a screen pixel, and at the screen's own scale the
// stage is then its design size in the page's pixels. The play is run in
// real time on the virtual clock, with the buttons that start, pause and
// stop it and the scrubber that seeks in it. The canvas carries the play's
// state in data-state, the zoom shown in data-zoom, in data-frames whether
// the time line has its toon's frames yet and in data-scale the scale of
// the play it shows (smaller than the one chosen for a toon too large at
// it); the first frame drawn, each seek and each new toon shown leave
// performance entries (tumbo-first-frame, tumbo-seek, tumbo-toon-shown) for
// the figures.
import * as engine from './engine.js';
import { state, changeState, watchState, SCALES } from './state.js';

// The most a single step moves the play on: a page that was hidden for a
// while goes on from where it was.
const LONGEST_STEP = 250;

// The most a fitted stage is enlarged.
const MOST_ZOOM = 8;

// The page pixels a fitted stage leaves free to be moved on to a device
// pixel: four are enough for the ratios of 1.25 and 1.75.
const SHIFT_ROOM = 4;

let canvas = null;
let stageFrame = null;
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
    layoutStage();
  }
  if (whole) canvas.dataset.scale = String(engine.scale());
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
let slicedTo = null;  // { milliseconds, status } that seek goes to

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
// and does not move on meanwhile. For a time far into a long play, as a
// link's may be.
export function seekInSlices(milliseconds, status) {
  const mine = ++seekNumber;
  const started = performance.now();
  const target = Math.min(Math.max(0, Math.round(milliseconds)), 0x7FFFFFFF) || 0;
  let going = engine.seek(0);
  let at = 0;
  let step = 1000;
  slicedTo = { milliseconds: target, status };
  let over = false;
  const finish = () => {
    if (mine !== seekNumber) return;
    over = true;
    sliced = null;
    slicedTo = null;
    going = engine.show();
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
      going = engine.advanceUnseen(by);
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
  const seeking = slices();
  // a seek over in its first slice has finished already, and left the play
  // free to move on
  if (!over && mine === seekNumber) sliced = seeking;
}

// Runs the play again from the start to the time given, in the status
// given (the present one when none).
export function seekTo(milliseconds, status = state.status) {
  if (!state.toon) return;
  seekNumber++;
  sliced = null;
  slicedTo = null;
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
    if (startAt !== null) seekInSlices(startAt * 1000, 'paused');
    else seekTo(0, 'playing');
  } else if (slicedTo) {
    // a seek under way (a link's time, say) goes on to where it was going
    seekInSlices(slicedTo.milliseconds, slicedTo.status);
  } else {
    seekInSlices(state.time, state.status === 'ready' || state.status === 'error' ? 'playing' : state.status);
  }
  seekDone().then(() => performance.mark('tumbo-toon-shown'));
  return true;
}

// The instant a frame shows him with his bubble up: he stands there and
// talks, or only stands when the frame has no text.
export function talkTime(entry) {
  return entry.talk ?? entry.stand;
}

// Moves the play on or back by some milliseconds, paused.
export function stepTime(milliseconds) {
  seekTo(Math.min(Math.max(state.time + milliseconds, 0), state.length), 'paused');
}

// Goes to the next frame's talk (direction 1) or the one before (-1), paused.
export function stepFrame(direction) {
  const times = state.frames.map(talkTime);
  const to = direction > 0 ? times.find((t) => t > state.time) : times.findLast((t) => t < state.time);
  if (to !== undefined) seekTo(to, 'paused');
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

// A stage pixel is a whole number of screen pixels: the canvas's size on
// the page is that many of its own pixels over the device's pixel ratio,
// and it starts on a device pixel. Fitted, it is the largest such that the
// frame holds, or below one, as much as the frame holds, smoothed.
function layoutStage() {
  const ratio = window.devicePixelRatio || 1;
  const { width, height } = canvas;
  let scale = state.zoom;
  if (!(scale >= 1)) {
    const room = Math.min((stageFrame.clientWidth - SHIFT_ROOM) * ratio / width,
      (stageFrame.clientHeight - SHIFT_ROOM) * ratio / height);
    scale = room >= 1 ? Math.min(Math.floor(room), MOST_ZOOM) : Math.max(Math.floor(room * width) / width, 0.05);
  }
  const smoothed = scale < 1;
  canvas.style.width = `${width * scale / ratio}px`;
  canvas.style.height = `${height * scale / ratio}px`;
  canvas.classList.toggle('smoothed', smoothed);
  canvas.dataset.zoom = String(scale);
  document.getElementById('zoom-shown').textContent = smoothed ? `${scale.toFixed(2)}\u00D7 (smoothed)` : `${scale}\u00D7`;
  placeOnDevicePixel();
}

// The browser draws a canvas from a whole page pixel: moved on to the first
// that is a whole device pixel too.
function placeOnDevicePixel() {
  const ratio = window.devicePixelRatio || 1;
  canvas.style.left = '0px';
  canvas.style.top = '0px';
  const box = canvas.getBoundingClientRect();
  const onPixel = (at) => {
    const first = Math.ceil(at - 0.01);
    for (let to = first; to < first + SHIFT_ROOM; to++) {
      if (Math.abs(to * ratio - Math.round(to * ratio)) < 0.01) return to - at;
    }
    return first - at;
  };
  canvas.style.left = `${onPixel(box.left)}px`;
  canvas.style.top = `${onPixel(box.top)}px`;
}

// The scale the stage plays at: the one chosen, or by default the one of
// SCALES nearest the device's pixel ratio (the larger of two as near).
export function stageScale(chosen = state.scale) {
  if (SCALES.includes(chosen)) return chosen;
  const wanted = (window.devicePixelRatio || 1) * 100;
  return SCALES.reduce((best, scale) => (Math.abs(scale - wanted) <= Math.abs(best - wanted) ? scale : best));
}

let usedScale = 100;  // the module's own until it is told another

// Puts the stage at stageScale() when it is not there already: the toon
// plays again from where it was, as after a change of character, its frames
// surveyed again at the new size (his walks and his bubble's pages may take
// other times there).
export function useScale() {
  const scale = stageScale();
  if (!engine.isReady() || scale === usedScale) return;
  usedScale = scale;
  engine.setScale(scale);
  if (state.toon) showToon(state.toon, null, engine.survey(state.toon));
}

// The device's pixel ratio changes with the browser's zoom and with the
// screen the window is on: the stage follows it when it has no scale of
// its own.
function followPixelRatio() {
  matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener('change', () => {
    useScale();
    layoutStage();
    followPixelRatio();
  }, { once: true });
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
  stageFrame = document.getElementById('stage-frame');
  context = canvas.getContext('2d', { willReadFrequently: true });
  new ResizeObserver(layoutStage).observe(stageFrame);
  followPixelRatio();
  document.getElementById('result').addEventListener('scroll', placeOnDevicePixel);
  for (const input of document.querySelectorAll('input[name=zoom]')) {
    input.addEventListener('change', () => changeState({ zoom: Number(input.value) }));
  }
  const size = document.getElementById('size');
  size.addEventListener('change', () => changeState({ scale: Number(size.value) }));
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
  // a drag seeks once a screen frame, to where it has got to, and leaves
  // the play paused there
  const scrubber = document.getElementById('scrubber');
  let scrubTo = null;
  scrubber.addEventListener('input', () => {
    if (scrubTo === null) {
      requestAnimationFrame(() => {
        const to = scrubTo;
        scrubTo = null;
        seekTo(to, 'paused');
      });
    }
    scrubTo = Number(scrubber.value);
  });
  const clock = document.getElementById('clock');
  let shown = '';
  let shownZoom = state.zoom;
  let shownScale = state.scale;
  watchState((s) => {
    if (s.zoom !== shownZoom) {
      shownZoom = s.zoom;
      for (const input of document.querySelectorAll('input[name=zoom]')) input.checked = Number(input.value) === s.zoom;
      layoutStage();
    }
    if (s.scale !== shownScale) {
      shownScale = s.scale;
      size.value = String(s.scale);
      useScale();
    }
    // only what changes is touched: the play changes the state every frame
    const clockText = `${(s.time / 1000).toFixed(1)} s`;
    const key = `${s.status} ${!!s.toon} ${clockText} ${s.length}`;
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
    scrubber.disabled = !loaded;
    scrubber.max = String(s.length);
    if (scrubTo === null) scrubber.value = String(s.time);
    scrubber.setAttribute('aria-valuetext', clockText);
  });
}
