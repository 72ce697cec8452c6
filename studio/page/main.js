// main.js - the page put together: the script from the address, the
// browser's storage or the sample toon; each edit compiled as it is typed,
// its findings shown, and the toon put on the stage when it compiles.
import introScript from '../../host/resources/intro.txt';
import * as engine from './engine.js';
import { state, changeState, watchState } from './state.js';
import { createEditor, scriptText, setScript, showDiagnostics, revealLine } from './editor.js';
import { initStage, showToon, togglePlay, seekTo, seekDone } from './stage.js';
import { initTimeline } from './timeline.js';
import { readAddress, writeAddress, linkTo, storedScript, storeScript } from './address.js';
import { saveScript, downloadToon, readScriptFile, pictureAsBmp } from './files.js';
import { initDirect, redrawPalette } from './direct.js';

// the pause after a keystroke before the script is compiled: the worker
// takes only the latest script, so the pause can be short
const COMPILE_DELAY = 100;

let compileTimer = 0;
const statusLine = () => document.getElementById('status');

function sameBytes(a, b) {
  if (!a || !b || a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

function listProblems(marks) {
  const list = document.getElementById('problems');
  list.replaceChildren(...marks.map((m) => {
    const item = document.createElement('li');
    item.className = m.severity;
    item.dataset.line = m.line;
    item.textContent = `line ${m.line}: ${m.severity}: ${m.message}`;
    item.addEventListener('click', () => revealLine(m.line));
    return item;
  }));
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

// A link opened in the page's own tab changes only the address: its script
// replaces the editor's (one undo step) and plays from the start, or stands
// paused at the link's time.
async function openLink() {
  const address = await readAddress();
  if (address.script === null) {
    if (address.unreadable) statusLine().textContent = UNREADABLE_LINK;
    return;
  }
  if (address.script !== scriptText()) setScript(address.script);
  clearTimeout(compileTimer);
  if (await compileScript(address.script)) {
    if (address.at === null) seekTo(0, 'playing');
    else seekTo(address.at * 1000, 'paused');
  }
}

function edited(script) {
  markShown();
  storeScript(script);
  writeAddress(script, state.status === 'paused' ? state.time / 1000 : null);
  clearTimeout(compileTimer);
  compileTimer = setTimeout(() => compileScript(script), COMPILE_DELAY);
}

function bindFiles() {
  document.getElementById('save').addEventListener('click', () => saveScript(scriptText()));
  document.getElementById('download-tnf').addEventListener('click', downloadToon);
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
    try {
      await navigator.clipboard.writeText(link);
      statusLine().textContent = 'The link is copied.';
    } catch {
      statusLine().textContent = 'The link is in the address bar.';
    }
  });
}

function bindBackgrounds() {
  const colour = document.getElementById('background-colour');
  let picture = null;  // the last picture chosen, as BMP bytes
  let shown = ['texture'];  // the background the play is over
  const refused = () => {
    statusLine().textContent = 'The stage cannot show that picture.';
    document.querySelector(`input[name=background][value=${shown[0]}]`).checked = true;
  };
  // The play again over the new background, where it was. The stage reads
  // a picture as the play starts: one it cannot read or hold leaves the
  // play over the background before.
  const apply = async (kind, value) => {
    await engine.ready;
    const same = { frames: state.frames, length: state.length };  // the background moves nothing
    if (engine.setBackground(kind, value) && (!state.toon || showToon(state.toon, null, same))) {
      shown = [kind, value];
      return;
    }
    engine.setBackground(...shown);
    if (state.toon) showToon(state.toon, null, same);
    refused();
  };
  for (const input of document.querySelectorAll('input[name=background]')) {
    input.addEventListener('change', () => {
      if (input.value === 'colour') apply('colour', parseInt(colour.value.slice(1), 16));
      else if (input.value === 'picture') apply('picture', picture);
      else apply('texture');
    });
  }
  colour.addEventListener('input', () => {
    document.querySelector('input[name=background][value=colour]').checked = true;
    apply('colour', parseInt(colour.value.slice(1), 16));
  });
  document.getElementById('background-picture').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (!file) return;
    try {
      picture = await pictureAsBmp(file);
    } catch {
      refused();  // not a picture the browser decodes
      return;
    }
    const choice = document.querySelector('input[name=background][value=picture]');
    choice.disabled = false;
    choice.checked = true;
    apply('picture', picture);
  });
}

function bindCharacters() {
  let pack = null;  // the last pack taken: { bytes, name }
  let shown = 'tumbo';  // the character on the stage
  const choice = (value) => document.querySelector(`input[name=character][value=${value}]`);
  // The character loaded between plays, as the library takes none while a
  // play runs or is paused, and the play again where it was. One it refuses
  // leaves the character before, with the library's reason shown.
  const apply = async (kind, opened = null) => {
    await engine.ready;
    const result = engine.setCharacter(kind, opened?.bytes, opened?.name);
    statusLine().textContent = result.ok ? '' : result.reason;
    if (result.ok) shown = kind;
    choice(shown).checked = true;
    // his walk and bubble are his own: the frames surveyed again
    if (state.toon) showToon(state.toon, null, engine.survey(state.toon));
    if (result.ok) redrawPalette();
    return result.ok;
  };
  for (const input of document.querySelectorAll('input[name=character]')) {
    input.addEventListener('change', () => apply(input.value, input.value === 'pack' ? pack : null));
  }
  document.getElementById('character-pack').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (!file) return;
    const opened = { bytes: new Uint8Array(await file.arrayBuffer()), name: file.name };
    const before = pack;
    pack = opened;
    choice('pack').disabled = false;
    if (await apply('pack', opened)) {
      document.getElementById('pack-name').textContent = file.name;
      return;
    }
    pack = before;
    choice('pack').disabled = !before;
    choice(shown).checked = true;
  });
}

function bindKeys() {
  document.addEventListener('keydown', (event) => {
    if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 's') {
      event.preventDefault();
      saveScript(scriptText());
      return;
    }
    const inField = event.target.closest && event.target.closest('.cm-editor, input, textarea, select, button, label');
    if (event.key === ' ' && !inField) {
      event.preventDefault();
      togglePlay();
    }
  });
}

async function main() {
  initStage();
  initTimeline();
  const address = await readAddress();
  const script = address.script ?? storedScript() ?? introScript;
  createEditor(document.getElementById('editor'), script, edited);
  bindFiles();
  bindBackgrounds();
  bindCharacters();
  bindKeys();
  // the address holds the time while the play stands paused, and only then
  let addressTime = null;
  watchState((s) => {
    const at = s.status === 'paused' ? s.time / 1000 : null;
    if (at === addressTime) return;
    addressTime = at;
    writeAddress(s.script, at);
  });
  try {
    await engine.loadEngine();
  } catch (error) {
    changeState({ status: 'error' });
    statusLine().textContent = `The engine could not start: ${error.message}`;
    return;
  }
  initDirect();
  changeState({ status: 'ready' });
  // what was typed while the module loaded is what plays
  await compileScript(scriptText(), address.at);
  if (address.unreadable) statusLine().textContent = UNREADABLE_LINK;
  window.addEventListener('hashchange', openLink);
}

main();
