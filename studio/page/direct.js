// direct.js - directing him: dragged on the stage while he stands at a
// frame, that frame's 'at' follows; the palette of the eight poses, drawn
// from his own pictures, sets the pose of the frame the play is at, and the
// blink box its blink. Each change is one undo step in the editor, and the
// play then stands at that frame again. While the script has an error (or a
// toon the stage cannot play) the stage shows the last version that played:
// the palette and the box show that version's values, and directing is off
// until the stage plays the script again.
import * as engine from './engine.js';
import { state, changeState, watchState } from './state.js';
import { frameField, setFrameField, scriptText } from './editor.js';
import { drawStage, stageCanvas, windowPoint } from './stage.js';
import { POSE_COUNT, poseCanvas } from './poses.js';

const WALKING_TITLE = 'He can be dragged once he stands';

let dragging = null;  // { frame, from: {x, y}, box, at: [x, y], moved: {x, y} }, from and box in the design's units
let palette = null;

// The frame the palette and the blink box change: the one he stands at or
// walks to.
function directedFrame() {
  return state.frame >= 0 && state.frame < state.frames.length ? state.frame : -1;
}

// The frame blocks of the last few scripts: the editor's and the stage's
// are counted once each, not at every move of the mouse.
const frameCounts = new Map();
function frameCount(script) {
  let count = frameCounts.get(script);
  if (count === undefined) {
    if (frameCounts.size >= 4) frameCounts.clear();
    count = (script.match(/^[ \t]*frame\b/gm) ?? []).length;
    frameCounts.set(script, count);
  }
  return count;
}

// Directing works on the stage's frames: off while the script has an error,
// and while an edit not yet compiled has more or fewer frames than the
// stage's (a frame typed in before the one he stands at moves the others on).
function directing() {
  if (state.behind) return false;
  const script = scriptText();
  return script === state.shownScript || frameCount(script) === frameCount(state.shownScript);
}

function changeFrame(frame, field, text) {
  if (directing() && setFrameField(frame, field, text)) changeState({ holdFrame: frame });
}

// A field of a frame of the toon on the stage: the editor's, or the last
// version's that played while the stage is behind the script.
function shownField(frameIndex, field) {
  if (!state.behind) return frameField(frameIndex, field);
  const lines = state.shownScript.split(/\r?\n/);
  const starts = [];
  lines.forEach((line, n) => { if (/^\s*frame\b/.test(line)) starts.push(n); });
  if (frameIndex >= starts.length) return null;
  const end = frameIndex + 1 < starts.length ? starts[frameIndex + 1] : lines.length;
  const pattern = new RegExp(`^\\s*${field}\\s+(.*?)\\s*(#.*)?$`);
  for (let n = starts[frameIndex] + 1; n < end; n++) {
    const found = pattern.exec(lines[n]);
    if (found) return found[1];
  }
  return null;
}

// The palette is drawn once the engine has its pictures: when the first
// toon is on the stage.
function buildPalette() {
  for (let pose = 0; pose < POSE_COUNT; pose++) {
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.pose = pose;
    button.title = `pose ${pose}`;
    const canvas = poseCanvas(pose);
    if (canvas) {
      button.append(canvas);
    } else {
      button.textContent = pose;
    }
    button.addEventListener('click', () => {
      const frame = directedFrame();
      if (frame >= 0) changeFrame(frame, 'pose', `pose ${pose}`);
    });
    palette.append(button);
  }
}

let shownFor = null;

// The palette drawn again from the pictures of the character now on the
// stage.
export function redrawPalette() {
  if (!palette) return;
  palette.replaceChildren();
  shownFor = null;
  showFrameFields(state);
}

function showFrameFields(s) {
  if (!palette.children.length && s.toon) buildPalette();
  if (shownFor && shownFor.frame === s.frame && shownFor.script === s.script && shownFor.behind === s.behind) return;
  shownFor = { frame: s.frame, script: s.script, behind: s.behind };
  const frame = s.frame >= 0 && s.frame < s.frames.length ? s.frame : -1;
  const pose = frame >= 0 ? Number(shownField(frame, 'pose') ?? 0) : -1;
  for (const button of palette.children) {
    button.classList.toggle('current', Number(button.dataset.pose) === pose);
    button.disabled = frame < 0 || s.behind;
  }
  const blink = document.getElementById('blink');
  blink.disabled = frame < 0 || s.behind;
  blink.checked = frame >= 0 && Number(shownField(frame, 'blink') ?? 0) !== 0;
}

function inside(point, box) {
  return point.x >= box.left && point.x < box.right && point.y >= box.top && point.y < box.bottom;
}

// The toon's design size and the design's units to one of the stage's
// pixels at the scale it shows now.
function designUnits() {
  const canvas = stageCanvas();
  const design = { width: state.toon[88] | state.toon[89] << 8, height: state.toon[90] | state.toon[91] << 8 };
  return { design, across: design.width / canvas.width, down: design.height / canvas.height };
}

function startDrag(event) {
  if (state.status === 'playing' || !directing() || event.button !== 0) return;
  const frame = engine.standing();
  const box = engine.character();
  const point = windowPoint(event);
  if (frame < 0 || !inside(point, box)) return;
  const at = (frameField(frame, 'at') ?? '0 0').split(/\s+/).map(Number);
  // the grab and his box in the design's units: the stage's scale may
  // change under the pointer while it is held
  const { across, down } = designUnits();
  const inDesign = { left: box.left * across, top: box.top * down, right: box.right * across, bottom: box.bottom * down };
  dragging = { frame, from: { x: point.x * across, y: point.y * down }, box: inDesign, at, moved: { x: 0, y: 0 } };
  stageCanvas().setPointerCapture(event.pointerId);
  stageCanvas().classList.add('dragging');
  event.preventDefault();
}

function moveDrag(event) {
  const canvas = stageCanvas();
  if (!dragging) {
    // paused over him, he is had as he stands; as he walks, he says when
    const over = state.status !== 'playing' && directing() && inside(windowPoint(event), engine.character());
    const standing = over && engine.standing() >= 0;
    canvas.classList.toggle('draggable', standing);
    canvas.classList.toggle('walking', over && !standing);
    canvas.title = over && !standing ? WALKING_TITLE : '';
    return;
  }
  const point = windowPoint(event);
  // the frame's point is in the toon's design, which the stage shows at its
  // scale: the pointer's move is taken back to the design's units. His point
  // stays on the stage: dragged past an edge, it stops there, and he can be
  // had again
  const { design, across, down } = designUnits();
  const [x, y] = dragging.at;
  const to = {
    x: Math.min(Math.max(x + Math.round(point.x * across - dragging.from.x), 0), design.width),
    y: Math.min(Math.max(y + Math.round(point.y * down - dragging.from.y), 0), design.height),
  };
  dragging.moved = { x: to.x - x, y: to.y - y };
  // his box where he would stand, over the stage as it is
  drawStage(true);
  const context = canvas.getContext('2d');
  const { moved } = dragging;
  const box = {
    left: Math.round((dragging.box.left + moved.x) / across), top: Math.round((dragging.box.top + moved.y) / down),
    right: Math.round((dragging.box.right + moved.x) / across), bottom: Math.round((dragging.box.bottom + moved.y) / down),
  };
  const line = 1 / across;  // the dashes as thick on the screen at every scale
  context.strokeStyle = '#b4232a';
  context.lineWidth = 2 * line;
  context.setLineDash([6 * line, 4 * line]);
  context.strokeRect(box.left + line, box.top + line, box.right - box.left - 2 * line,
    box.bottom - box.top - 2 * line);
}

function endDrag(event) {
  if (!dragging) return;
  const { frame, at, moved } = dragging;
  dragging = null;
  stageCanvas().releasePointerCapture(event.pointerId);
  stageCanvas().classList.remove('dragging');
  drawStage(true);
  if (moved.x === 0 && moved.y === 0) return;
  changeFrame(frame, 'at', `at ${at[0] + moved.x} ${at[1] + moved.y}`);
}

export function initDirect() {
  palette = document.getElementById('poses');
  const canvas = stageCanvas();
  canvas.addEventListener('pointerdown', startDrag);
  canvas.addEventListener('pointermove', moveDrag);
  canvas.addEventListener('pointerup', endDrag);
  canvas.addEventListener('pointercancel', endDrag);
  document.getElementById('blink').addEventListener('change', (event) => {
    const frame = directedFrame();
    if (frame >= 0) changeFrame(frame, 'blink', `blink ${event.target.checked ? 1 : 0}`);
  });
  watchState(showFrameFields);
}
