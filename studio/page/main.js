// main.js - the page put together: the script from the address, the tab's
// own work kept in the browser, the most recent work or the sample toon;
// each edit compiled as it is typed, its findings shown, and the toon put on
// the stage when it compiles.
import introScript from '../../host/resources/intro.txt';
import * as engine from './engine.js';
import { state, changeState, watchState } from './state.js';
import { createEditor, scriptText, setScript, showDiagnostics, revealLine, statementKeyword, undoEdit, redoEdit } from './editor.js';
import { initStage, showToon, togglePlay, seekTo, seekInSlices, stepTime, stepFrame, seekDone, useScale } from './stage.js';
import { initTimeline } from './timeline.js';
import { readAddress, writeAddress, addressAsked, linkTo, linkLeavesOut } from './address.js';
import { openTab, keptWorks, lookOf, startWork, keepWork, storageRefused, pruneWorks, bindRecent } from './recent.js';
import { saveScript, downloadToon, readScriptFile, pictureAsBmp } from './files.js';
import { initDirect, redrawPalette } from './direct.js';
import { EXAMPLE_TOON, initReference, linkReference, redrawReferencePoses } from './reference.js';
import { showTextCounts } from './textcount.js';

// the pause after a keystroke before the script is compiled: the worker
// takes only the latest script, so the pause can be short
const COMPILE_DELAY = 100;

let compileTimer = 0;
let editorView = null;
// where the first toon stands paused: the link's time the page opened at,
// or of one opened before the engine had started
let firstAt = null;
const statusLine = () => document.getElementById('status');

function sameBytes(a, b) {
  if (!a || !b || a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

// The list holds the first problems only, and how many more there are: a
// file of thousands of errors would take the page seconds to list at every
// change. The editor marks every one at its line.
const MOST_LISTED = 500;

function listProblems(marks) {
  const list = document.getElementById('problems');
  const listed = marks.slice(0, MOST_LISTED).map((m) => {
    const item = document.createElement('li');
    item.className = m.severity;
    item.dataset.line = m.line;
    item.append(`line ${m.line}: ${m.severity}: `, ...linkReference(m.message, statementKeyword(m.line)));
    item.addEventListener('click', () => revealLine(m.line));
    return item;
  });
  if (marks.length > MOST_LISTED) {
    const more = document.createElement('li');
    more.className = 'more';
    more.textContent = `and ${(marks.length - MOST_LISTED).toLocaleString('en')} more, each marked at its line`;
    listed.push(more);
  }
  list.replaceChildren(...listed);
}

// Compiles the script; a toon that compiled, and differs from the one
// playing, goes on the stage. One that does not leaves the play as it is,
// marked as the last version that compiled. Settles with whether the stage
// plays the script's toon; false too when a later script came first.
async function compileScript(script, startAt = null) {
  if (!engine.isReady()) return false;  // the editor's text is compiled as it starts
  const result = await engine.compile(script);
  if (!result) return false;
  try {
    return await showCompiled(script, result, startAt);
  } finally {
    markShown();
  }
}

async function showCompiled(script, result, startAt) {
  const refusedBefore = state.behind;
  listProblems(showDiagnostics(result.diagnostics));
  showTextCounts(editorView, result.texts);
  changeState({ script, diagnostics: result.diagnostics, compiled: result.ok, behind: !result.ok && state.toon !== null });
  if (!result.ok) {
    if (!state.toon) changeState({ status: 'error' });
    return false;
  }
  const bytes = result.toon;
  if (sameBytes(bytes, state.toon)) {
    changeState({ shownScript: script, behind: false });
    // the check's stage may have been taken for the layout: back where it was
    if (!engine.hasWorker()) seekTo(state.time);
    if (refusedBefore) playAgain();
    return true;
  }
  engine.takeToon(bytes);
  // a frame just directed stands again where its walk ends: its frames first
  const plan = state.holdFrame !== null ? (await result.plan) ?? result.plan : result.plan;
  if (showToon(bytes, startAt, plan)) {
    changeState({ shownScript: script, behind: false });
    await seekDone();
    statusLine().textContent = '';
    if (refusedBefore) playAgain();
    return true;
  }
  // the stage is the toon's design size: a toon without one has no stage;
  // one with it that a player refuses has the findings to say why
  const width = bytes[88] | bytes[89] << 8, height = bytes[90] | bytes[91] << 8;
  const sized = width >= 1 && width <= 4096 && height >= 1 && height <= 4096;
  statusLine().textContent = sized ? 'The stage cannot play this toon: a player refuses it, as the findings say.'
    : 'The stage cannot play this toon: its design size must be 1 to 4096 each way.';
  // the play before, again where it was
  if (state.toon) {
    changeState({ behind: true });
    seekTo(state.time);
  } else {
    changeState({ status: 'error' });
  }
  return false;
}

// The canvas says whether the stage shows the editor's script as it stands
// (data-script current) or a version before it (behind): one being compiled,
// or the last that played while the script has an error or a toon the stage
// cannot play, which the notice over the stage says.
function markShown() {
  const shows = !state.behind && state.shownScript === scriptText() && state.script === scriptText();
  document.getElementById('stage').dataset.script = shows ? 'current' : 'behind';
  const notice = document.getElementById('stage-notice');
  notice.hidden = !state.behind;
  notice.textContent = state.compiled ? 'The stage cannot play the script as it stands: it shows the last version it played.'
    : 'The script has an error: the stage shows the last version that compiled.';
}

// A script that compiles again after it did not: the play runs again, from
// where it was, or from the start when it stood at its end.
function playAgain() {
  if (state.status === 'playing') return;
  seekTo(state.status !== 'stopped' || state.time < state.length ? state.time : 0, 'playing');
}

const UNREADABLE_LINK = 'The link holds no script this page can read.';

const NOT_KEPT = {
  full: 'This script is not kept in the browser: it is more than the browser keeps for this page. '
    + 'Save it as a file to keep it.',
  refused: 'This browser keeps nothing for this page: the work is kept only in the address. '
    + 'Save it as a file to keep it.',
};
const LEFT_OUT = {
  pack: 'The pack is too big for the browser to keep: after a reload the stage has the built-in character.',
  picture: 'The picture is too big for the browser to keep: after a reload the stage has the texture.',
};
let leftOut = '';

// Keeps the script as the tab's work, with the look on the stage. A script
// the browser does not keep is said at once, beside the editor, until one
// is kept again.
function keepTabWork(script) {
  const result = keepWork(script);
  const notice = document.getElementById('storage-notice');
  const text = NOT_KEPT[result.kept] ?? '';
  if (notice.dataset.kept !== result.kept) {
    notice.dataset.kept = result.kept;
    document.getElementById('storage-notice-text').textContent = text;
    notice.hidden = !text;
  }
  const without = (result.without ?? []).map((what) => LEFT_OUT[what]).join(' ');
  if (without !== leftOut) {
    leftOut = without;
    if (without) statusLine().textContent = without;
  }
}

// The character, the background, the zoom and the scale a link or a kept
// work gives: { character, pack, background, colour, picture, zoom, scale },
// each left as it is when missing. One the stage refuses leaves the one
// before.
async function restoreLook(look) {
  const valueOf = (kind, colour, picture) => (kind === 'colour' ? colour : kind === 'picture' ? picture : undefined);
  const shown = { background: state.background, value: valueOf(state.background, state.colour, state.picture) };
  if (look.zoom !== undefined) changeState({ zoom: look.zoom });
  if (look.scale !== undefined) changeState({ scale: look.scale });
  if (look.colour !== undefined) {
    changeState({ colour: look.colour });
    document.getElementById('background-colour').value = `#${look.colour.toString(16).padStart(6, '0')}`;
  }
  if (look.picture) {
    chosenPicture = look.picture;
    backgroundChoice('picture').disabled = false;
  }
  if (look.pack) {
    changeState({ pack: look.pack });
    characterChoice('pack').disabled = false;
    document.getElementById('pack-name').textContent = look.pack.name;
  }
  const value = valueOf(look.background, state.colour, look.picture);
  if (look.background && (look.background !== shown.background || value !== shown.value))
    await showBackground(look.background, value);
  if (look.character && (look.character !== state.character || look.character === 'pack'))
    await showCharacter(look.character, look.character === 'pack' ? look.pack : null);
}

// Takes up a recent script: its script replaces the editor's (one undo
// step) in a slot of its own, so the work it replaces stays a recent one.
async function restoreWork(work) {
  await startWork();
  setScript(work.script);
  await restoreLook(lookOf(work));
  keepTabWork(scriptText());
}

// A link opened in the page's own tab changes only the address: its script
// replaces the editor's (one undo step) and plays from the start, or stands
// paused at the link's time. The work it replaces stays a recent script.
async function openLink() {
  const address = await readAddress();
  if (address.script === null) {
    if (address.unreadable) statusLine().textContent = UNREADABLE_LINK;
    return;
  }
  if (address.script !== scriptText()) {
    await startWork();
    setScript(address.script);
  }
  await restoreLook(address.look);
  clearTimeout(compileTimer);
  // before the engine has started: its first compile is of this script
  if (!engine.isReady()) {
    firstAt = address.at;
    return;
  }
  if (await compileScript(address.script)) {
    if (address.at === null) seekTo(0, 'playing');
    else seekInSlices(address.at * 1000, 'paused');
  }
}

function edited(script) {
  markShown();
  keepTabWork(script);
  writeAddress(script, state.status === 'paused' ? state.time / 1000 : null);
  clearTimeout(compileTimer);
  compileTimer = setTimeout(() => compileScript(script), COMPILE_DELAY);
}

function bindFiles() {
  document.getElementById('new').addEventListener('click', () => setScript(EXAMPLE_TOON));
  document.getElementById('save').addEventListener('click', () => saveScript(scriptText()));
  document.getElementById('download-tnf').addEventListener('click', downloadToon);
  document.getElementById('renumber').addEventListener('click', async () => {
    await engine.ready;
    const script = scriptText();
    const renumbered = engine.renumber(script);
    if (renumbered !== script) setScript(renumbered);
  });
  document.getElementById('open').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (!file) return;
    await engine.ready;
    const read = await readScriptFile(file);
    if (read.script === undefined) statusLine().textContent = read.reason;
    else setScript(read.script);
  });
  document.getElementById('share').addEventListener('click', async () => {
    const link = await linkTo(scriptText(), state.status === 'paused' ? state.time / 1000 : null);
    history.replaceState(null, '', link);
    const leaves = linkLeavesOut();
    try {
      await navigator.clipboard.writeText(link);
      statusLine().textContent = `The link is copied.${leaves ? ` ${leaves}` : ''}`;
    } catch {
      statusLine().textContent = `The link is in the address bar.${leaves ? ` ${leaves}` : ''}`;
    }
  });
  document.getElementById('storage-save').addEventListener('click', () => saveScript(scriptText()));
  bindRecent(restoreWork, scriptText);
}

const backgroundChoice = (value) => document.querySelector(`input[name=background][value=${value}]`);
const characterChoice = (value) => document.querySelector(`input[name=character][value=${value}]`);
let chosenPicture = null;  // the last picture chosen, as BMP bytes

// The play again over the new background, where it was. The stage reads
// a picture as the play starts: one it cannot read or hold leaves the
// play over the background before.
async function showBackground(kind, value) {
  await engine.ready;
  const same = { frames: state.frames, length: state.length };  // the background moves nothing
  const taken = engine.setBackground(kind, value);
  if (taken && (!state.toon || showToon(state.toon, null, same))) {
    if (kind === 'colour') changeState({ background: kind, colour: value });
    else if (kind === 'picture') changeState({ background: kind, picture: value });
    else changeState({ background: kind });
    backgroundChoice(kind).checked = true;
    return true;
  }
  const reason = taken ? 'The stage cannot show that picture.' : engine.backgroundRefusal();
  engine.setBackground(state.background, state.background === 'colour' ? state.colour : state.picture);
  if (state.toon) showToon(state.toon, null, same);
  statusLine().textContent = reason;
  backgroundChoice(state.background).checked = true;
  return false;
}

function bindBackgrounds() {
  const colour = document.getElementById('background-colour');
  for (const input of document.querySelectorAll('input[name=background]')) {
    input.addEventListener('change', () => {
      if (input.value === 'colour') showBackground('colour', parseInt(colour.value.slice(1), 16));
      else if (input.value === 'picture') showBackground('picture', chosenPicture);
      else showBackground('texture');
    });
  }
  colour.addEventListener('input', () => {
    backgroundChoice('colour').checked = true;
    showBackground('colour', parseInt(colour.value.slice(1), 16));
  });
  document.getElementById('background-picture').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (!file) return;
    try {
      chosenPicture = await pictureAsBmp(file);
    } catch {
      statusLine().textContent = 'The stage cannot show that picture: it is no picture the browser reads.';
      backgroundChoice(state.background).checked = true;
      return;
    }
    const choice = backgroundChoice('picture');
    choice.disabled = false;
    choice.checked = true;
    showBackground('picture', chosenPicture);
  });
}

// The character loaded between plays, as the library takes none while a
// play runs or is paused, and the play again where it was. One it refuses
// leaves the character before, with the library's reason shown.
async function showCharacter(kind, pack = null) {
  await engine.ready;
  const result = engine.setCharacter(kind, pack?.bytes, pack?.name);
  statusLine().textContent = result.ok ? '' : result.reason;
  if (result.ok) changeState(kind === 'pack' ? { character: kind, pack } : { character: kind });
  characterChoice(state.character).checked = true;
  // his walk and bubble are his own: the frames surveyed again
  if (state.toon) showToon(state.toon, null, engine.survey(state.toon));
  if (result.ok) {
    redrawPalette();
    redrawReferencePoses();
  }
  return result.ok;
}

function bindCharacters() {
  for (const input of document.querySelectorAll('input[name=character]')) {
    input.addEventListener('change', () => showCharacter(input.value, input.value === 'pack' ? state.pack : null));
  }
  document.getElementById('character-pack').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (!file) return;
    const opened = { bytes: new Uint8Array(await file.arrayBuffer()), name: file.name };
    characterChoice('pack').disabled = false;
    if (await showCharacter('pack', opened)) {
      document.getElementById('pack-name').textContent = file.name;
      return;
    }
    characterChoice('pack').disabled = !state.pack;
    characterChoice(state.character).checked = true;
  });
}

// A tick of the arrow keys, in milliseconds of the play.
const ARROW_TICK = 100;

// The inputs that take no typing: the page's keys work in them.
const UNTYPED = new Set(['button', 'checkbox', 'radio', 'range', 'color', 'file', 'reset', 'submit', 'image']);

function typingIn(target) {
  if (!target.closest) return false;
  if (target.closest('.cm-editor, textarea, select, [contenteditable=true]')) return true;
  return target.tagName === 'INPUT' && !UNTYPED.has(target.type);
}

// The page's keys work wherever the focus is but in the editor's text and
// the fields a person types in: Space plays and pauses (a button with the
// focus is pressed with Enter), the arrows step the play (a tick, or with
// Shift or Ctrl a frame; among radio buttons they choose), and undo and redo
// go to the editor's history.
function bindKeys() {
  document.addEventListener('keydown', (event) => {
    const command = event.ctrlKey || event.metaKey;
    const key = event.key.toLowerCase();
    if (command && key === 's') {
      event.preventDefault();
      saveScript(scriptText());
      return;
    }
    if (typingIn(event.target) || event.altKey) return;
    if (command && (key === 'z' || key === 'y')) {
      event.preventDefault();
      if (key === 'y' || event.shiftKey) redoEdit();
      else undoEdit();
    } else if (event.key === ' ' && !command) {
      event.preventDefault();
      if (!event.repeat) togglePlay();
    } else if ((event.key === 'ArrowLeft' || event.key === 'ArrowRight') && event.target.type !== 'radio') {
      event.preventDefault();
      const direction = event.key === 'ArrowRight' ? 1 : -1;
      if (event.shiftKey || command) stepFrame(direction);
      else stepTime(direction * ARROW_TICK);
    }
  });
  // a button with the focus would be pressed as Space comes up
  document.addEventListener('keyup', (event) => {
    if (event.key === ' ' && !typingIn(event.target)) event.preventDefault();
  });
}

// What of the look the tab keeps has changed when this has.
const bytesSeen = new WeakMap();
let bytesCount = 0;
function lookKey(s) {
  const id = (bytes) => {
    if (!bytes) return 0;
    if (!bytesSeen.has(bytes)) bytesSeen.set(bytes, ++bytesCount);
    return bytesSeen.get(bytes);
  };
  return `${s.character} ${s.background} ${s.colour} ${s.zoom} ${s.scale} ${id(s.pack)} ${id(s.picture)}`;
}

async function main() {
  initStage();
  initTimeline();
  const address = await readAddress();
  // a link opens in a slot of its own unless it holds the tab's own work
  // (a reload); the bare address opens the most recent work
  const tab = await openTab();
  let script = tab?.script ?? null;
  let look = tab ? lookOf(tab) : {};
  // a reload before the address had caught up with the typing: the tab's
  // work is the newer
  const navigation = performance.getEntriesByType('navigation')[0]?.type;
  const reloaded = navigation === 'reload';
  const ahead = reloaded && tab && address.script !== null && tab.script !== address.script
    && tab.saved > addressAsked();
  if (address.script !== null && !ahead) {
    if (tab && tab.script !== address.script) await startWork();
    // a reload (or a step back or on to it): the tab's look is the newer,
    // and has what a link cannot hold; a link of the tab's script opened
    // anew is the look it says
    const returned = reloaded || navigation === 'back_forward';
    if (tab && tab.script === address.script) look = returned ? { ...address.look, ...look } : { ...look, ...address.look };
    else look = address.look;
    script = address.script;
  } else if (script === null) {
    const newest = keptWorks()[0];
    script = newest?.script ?? introScript;
    look = newest ? lookOf(newest) : {};
  }
  pruneWorks();
  editorView = createEditor(document.getElementById('editor'), script, edited);
  initReference();
  const looked = restoreLook(look);
  bindFiles();
  bindBackgrounds();
  bindCharacters();
  bindKeys();
  firstAt = address.at;
  window.addEventListener('hashchange', openLink);
  // a link is the tab's work as it opens, as one opened in the tab is; a
  // browser that keeps nothing is said at once
  if (address.script !== null || storageRefused()) keepTabWork(script);
  if (ahead) writeAddress(script, address.at);
  // the address holds the time while the play stands paused, and only then;
  // the tab keeps its look as it changes
  let addressTime = null;
  let lookShown = lookKey(state);
  watchState((s) => {
    const at = s.status === 'paused' ? s.time / 1000 : null;
    const shown = lookKey(s);
    if (at === addressTime && shown === lookShown) return;
    addressTime = at;
    if (shown !== lookShown) keepTabWork(scriptText());
    lookShown = shown;
    writeAddress(scriptText(), at);
  });
  try {
    await engine.loadEngine();
  } catch (error) {
    changeState({ status: 'error' });
    statusLine().textContent = `The engine could not start: ${error.message}`;
    return;
  }
  initDirect();
  await looked;
  // the first play is at the stage's scale
  useScale();
  changeState({ status: 'ready' });
  // what was typed while the module loaded is what plays
  await compileScript(scriptText(), firstAt);
  if (address.unreadable) statusLine().textContent = UNREADABLE_LINK;
}

main();
