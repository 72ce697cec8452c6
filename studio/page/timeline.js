// timeline.js - the frames of the play in a row, each as wide as it lasts,
// the one the play is at marked; a click seeks to where he stands at it.
import { state, watchState } from './state.js';
import { seekTo } from './stage.js';

let list = null;
let shownFrames = null;

function build(frames, length) {
  list.replaceChildren();
  frames.forEach((entry, i) => {
    const end = i + 1 < frames.length ? frames[i + 1].start : length;
    const item = document.createElement('li');
    item.dataset.frame = entry.frame;
    item.dataset.start = entry.start;
    item.dataset.stand = entry.stand;
    item.style.flex = `${Math.max(end - entry.start, 1)} 1 0`;
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = entry.frame;
    button.title = `frame ${entry.frame}: from ${(entry.start / 1000).toFixed(1)} s, stands at ${(entry.stand / 1000).toFixed(1)} s`;
    // a play that is not going stands paused at the frame, as a link can hold it
    button.addEventListener('click', () => seekTo(entry.stand, state.status === 'playing' ? 'playing' : 'paused'));
    item.append(button);
    list.append(item);
  });
}

export function initTimeline() {
  list = document.getElementById('timeline');
  let shownFrame = null;
  watchState((s) => {
    const rebuilt = s.frames !== shownFrames;
    if (rebuilt) {
      shownFrames = s.frames;
      build(s.frames, s.length);
    }
    if (s.frame === shownFrame && !rebuilt) return;
    shownFrame = s.frame;
    for (const item of list.children) item.classList.toggle('current', Number(item.dataset.frame) === s.frame);
  });
}

