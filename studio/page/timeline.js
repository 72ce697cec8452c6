// timeline.js - the frames of the play in a row, each as wide as it lasts
// but never too narrow for its number, in a strip that scrolls and zooms on
// its own (Ctrl with the wheel, or its buttons); the one the play is at is
// marked and kept in view. Only the frames in view are in the document, so
// a play of thousands of frames costs what one of a few does. A click shows
// him at the frame with his bubble up, paused, as a link can hold it.
import { state, watchState } from './state.js';
import { seekTo, talkTime } from './stage.js';

const GAP = 2;  // pixels between two frames
const MOST_ZOOM = 512;

let view = null;   // the strip that scrolls
let list = null;   // the frames, as wide as all of them
let narrowest = 42;  // pixels: a frame's number of four digits and more
let durations = [];
let middleLength = 1;  // the median of the durations
let lefts = new Float64Array(1);  // where each frame begins; the last, the whole width
let zoom = 1;
let shown = new Map();  // frame index to its li, those in view
let shownFrames = null;
let currentIndex = -1;

// Zoomed out, the frames fill the strip: each as wide as its share of the
// play, or its narrowest, whichever is more; too many for the strip, a frame
// of the middle length is its narrowest. Zooming widens the shares.
function measure() {
  const count = durations.length;
  const room = Math.max(view.clientWidth, count * narrowest);
  const total = durations.reduce((sum, d) => sum + d, 0) || 1;
  const widthAt = (perMs) => durations.reduce((sum, d) => sum + Math.max(narrowest, d * perMs), 0);
  let low = 0, high = room / total;
  for (let k = 0; k < 40; k++) {
    const middle = (low + high) / 2;
    if (widthAt(middle) > room) high = middle;
    else low = middle;
  }
  const perMs = Math.max(low, narrowest / middleLength) * zoom;
  lefts = new Float64Array(count + 1);
  for (let i = 0; i < count; i++) lefts[i + 1] = lefts[i] + Math.max(narrowest, durations[i] * perMs);
  list.style.width = `${lefts[count]}px`;
  for (const [index, item] of shown) place(item, index);
}

// The first frame that ends after a pixel of the strip.
function frameAt(x) {
  let low = 0, high = durations.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (lefts[middle + 1] <= x) low = middle + 1;
    else high = middle;
  }
  return low;
}

function place(item, index) {
  item.style.left = `${lefts[index]}px`;
  item.style.width = `${lefts[index + 1] - lefts[index] - GAP}px`;
}

function makeItem(index) {
  const entry = state.frames[index];
  const end = index + 1 < state.frames.length ? state.frames[index + 1].start : state.length;
  const item = document.createElement('li');
  item.dataset.index = index;
  item.dataset.frame = entry.frame;
  item.dataset.start = entry.start;
  item.dataset.stand = entry.stand;
  item.dataset.talk = talkTime(entry);
  item.classList.toggle('current', index === currentIndex);
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = entry.frame;
  button.title = `frame ${entry.frame}: ${(entry.start / 1000).toFixed(1)} s to ${(end / 1000).toFixed(1)} s, ` +
    `talks at ${(talkTime(entry) / 1000).toFixed(1)} s`;
  item.append(button);
  place(item, index);
  return item;
}

// The frames in view put in the document, in order, and those out of it
// taken out.
function render() {
  const count = durations.length;
  const first = count ? frameAt(view.scrollLeft) : 0;
  const end = count ? Math.min(frameAt(view.scrollLeft + view.clientWidth) + 1, count) : 0;
  for (const [index, item] of shown) {
    if (index < first || index >= end) {
      item.remove();
      shown.delete(index);
    }
  }
  const before = document.createDocumentFragment();
  const after = document.createDocumentFragment();
  const kept = shown.size ? Math.min(...shown.keys()) : end;
  for (let index = first; index < end; index++) {
    if (shown.has(index)) continue;
    const item = makeItem(index);
    shown.set(index, item);
    (index < kept ? before : after).append(item);
  }
  list.prepend(before);
  list.append(after);
}

// Each rebuild leaves a performance entry (tumbo-timeline) for the figures.
function rebuild(s) {
  const started = performance.now();
  shownFrames = s.frames;
  durations = s.frames.map((entry, i) => Math.max((i + 1 < s.frames.length ? s.frames[i + 1].start : s.length) - entry.start, 1));
  middleLength = durations.length ? [...durations].sort((a, b) => a - b)[durations.length >> 1] : 1;
  currentIndex = -1;
  list.replaceChildren();
  shown = new Map();
  measure();
  // frames that come after the play has moved on: the one it is at in view
  markCurrent(s.frames.findIndex((entry) => entry.frame === s.frame));
  render();
  performance.measure('tumbo-timeline', { start: started, detail: s.frames.length });
}

// Zooms by a factor, the point of the strip at x (from its left edge)
// staying where it is.
function zoomBy(factor, x = view.clientWidth / 2) {
  const next = Math.min(Math.max(zoom * factor, 1), MOST_ZOOM);
  if (next === zoom || !durations.length) return;
  const at = view.scrollLeft + x;
  const index = Math.min(frameAt(at), durations.length - 1);
  const part = (at - lefts[index]) / (lefts[index + 1] - lefts[index]);
  zoom = next;
  measure();
  view.scrollLeft = lefts[index] + part * (lefts[index + 1] - lefts[index]) - x;
  render();
  showZoom();
}

function showZoom() {
  document.getElementById('timeline-out').disabled = zoom <= 1;
  document.getElementById('timeline-in').disabled = zoom >= MOST_ZOOM;
}

function markCurrent(index) {
  shown.get(currentIndex)?.classList.remove('current');
  currentIndex = index;
  shown.get(index)?.classList.add('current');
  if (index < 0) return;
  // the frame the play is at stays in view, a third of the way in
  if (lefts[index] < view.scrollLeft || lefts[index + 1] > view.scrollLeft + view.clientWidth) {
    view.scrollLeft = lefts[index] - view.clientWidth / 3;
  }
}

export function initTimeline() {
  view = document.getElementById('timeline-view');
  list = document.getElementById('timeline');
  narrowest = 3 * parseFloat(getComputedStyle(document.documentElement).fontSize);
  list.addEventListener('click', (event) => {
    const item = event.target.closest('li');
    if (item) seekTo(talkTime(state.frames[Number(item.dataset.index)]), 'paused');
  });
  view.addEventListener('scroll', render);
  view.addEventListener('wheel', (event) => {
    if (event.ctrlKey || event.metaKey) {
      event.preventDefault();
      zoomBy(Math.exp(-event.deltaY / 300), event.clientX - view.getBoundingClientRect().left);
    } else if (!event.deltaX && event.deltaY) {
      // the strip runs sideways: the wheel scrolls it that way
      event.preventDefault();
      view.scrollLeft += event.deltaY;
    }
  }, { passive: false });
  document.getElementById('timeline-in').addEventListener('click', () => zoomBy(2));
  document.getElementById('timeline-out').addEventListener('click', () => zoomBy(1 / 2));
  new ResizeObserver(() => {
    measure();
    render();
  }).observe(view);
  showZoom();
  watchState((s) => {
    if (s.frames !== shownFrames) rebuild(s);
    const index = currentIndex >= 0 && state.frames[currentIndex]?.frame === s.frame ? currentIndex
      : s.frames.findIndex((entry) => entry.frame === s.frame);
    if (index !== currentIndex) markCurrent(index);
  });
}
