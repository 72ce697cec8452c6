// reference.js - the script's reference on the page: its keywords with one
// line each, the limits the compiler and the stage hold a script to, the
// eight poses drawn from the pictures of the character on the stage, and an
// example toon to start from. The panel, the editor's completion and its
// hover all read the one table here.
import { state, watchState } from './state.js';
import { POSE_COUNT, poseCanvas } from './poses.js';

// Every statement of a script, in the order a script gives them: the
// header, the frame blocks, and what may end the toon.
export const KEYWORDS = [
  { keyword: 'title', form: 'title "TEXT"', part: 'header', line: 'optional: the toon\'s name.' },
  { keyword: 'design', form: 'design W H', part: 'header',
    line: 'the canvas the toon was made on; his points are scaled from it to the window.' },
  { keyword: 'speed', form: 'speed N', part: 'header', line: 'how fast he walks, 1 slow .. 5 fast.' },
  { keyword: 'frames', form: 'frames N', part: 'header',
    line: 'optional: how many frames a resource plays; by default every frame block.' },
  { keyword: 'magic', form: 'magic "TEXT"', part: 'header',
    line: 'optional: the words a toon starts with; by default "Tumbo Toon Frame File".' },
  { keyword: 'version', form: 'version N', part: 'header',
    line: 'optional: 0x00020001 for texts every player says, 0x00020002 for texts of any language; '
      + 'by default the first that holds the script\'s texts.' },
  { keyword: 'reserved', form: 'reserved N', part: 'header', line: 'optional: a number the header keeps; 0 by default.' },
  { keyword: 'frame', form: 'frame K', part: 'frame',
    line: 'starts a frame block; frames count from 0 in order, and the number may be left out.' },
  { keyword: 'at', form: 'at X Y', part: 'frame',
    line: 'where he stands: the centre of his picture, in design coordinates; he walks there from the frame before.' },
  { keyword: 'pose', form: 'pose P', part: 'frame', line: 'the pose he strikes there, 0..7, as the reference draws them.' },
  { keyword: 'seconds', form: 'seconds S', part: 'frame', line: 'how long he talks, at least 1.' },
  { keyword: 'blink', form: 'blink B', part: 'frame', line: 'optional: nonzero, he blinks first; 0 by default.' },
  { keyword: 'text', form: 'text "TEXT"', part: 'frame',
    line: 'optional: what he says in his bubble; \\r\\n breaks a line.' },
  { keyword: 'trailing', form: 'trailing "BYTES"', part: 'end',
    line: 'optional, at the very end: what the toon keeps after its last frame.' },
];

const PARTS = { header: 'The header, first', frame: 'Then one block per frame', end: 'At the very end' };

// What a script may hold. Each limit is said as the help of the statement
// it names says it (or of the preview's option for what the stage shows).
export const LIMITS = [
  { keyword: 'text', limit: 'A text holds at most 71 characters.' },
  { keyword: 'title', limit: 'A title holds at most 52 characters.' },
  { keyword: 'magic', limit: 'The magic holds at most 32 characters.' },
  { keyword: 'trailing', limit: 'Trailing holds at most 91 characters.' },
  { keyword: 'design', limit: 'The design width and height are 0..65535 each.' },
  { keyword: 'design', help: '--size', limit: 'The stage and the preview show a design of 1..4096 each way.' },
  { keyword: 'speed', limit: 'The speed is 1..5.' },
  { keyword: 'pose', limit: 'A pose is 0..7.' },
];

// A toon to start from: it compiles, and the check finds nothing in it.
export const EXAMPLE_TOON = `# A first toon. '#' starts a comment; one statement a line.
title "Hello"
design 640 480   # the canvas his points are given on
speed 3          # how fast he walks: 1 slow .. 5 fast

frame 0
  at 160 240     # where he stands: the centre of his picture
  pose 3         # how he stands there: 0..7
  seconds 4      # how long he talks
  blink 1        # he blinks first
  text "Hi there!\\r\\nI'm Tumbo."

frame 1          # he walks here, then talks
  at 480 260
  pose 7
  seconds 3
  text "Now write your own!"
`;

const byKeyword = new Map(KEYWORDS.map((k) => [k.keyword, k]));

// The reference's entry for a keyword, or undefined.
export function keywordEntry(word) {
  return byKeyword.get(word);
}

let panel = null;
let posesShown = false;

function element(tag, properties = {}, ...children) {
  const node = Object.assign(document.createElement(tag), properties);
  node.append(...children);
  return node;
}

function keywordList() {
  const sections = [];
  for (const [part, heading] of Object.entries(PARTS)) {
    const list = element('dl');
    for (const k of KEYWORDS.filter((entry) => entry.part === part)) {
      list.append(element('dt', { id: `ref-${k.keyword}` }, element('code', {}, k.form)),
        element('dd', {}, k.line));
    }
    sections.push(element('h3', {}, heading), list);
  }
  return sections;
}

function drawPoses() {
  const poses = panel.querySelector('#reference-poses');
  poses.replaceChildren();
  posesShown = false;
  if (!state.toon) return;
  for (let pose = 0; pose < POSE_COUNT; pose++) {
    const picture = poseCanvas(pose);
    poses.append(element('figure', {}, picture ?? '', element('figcaption', {}, `pose ${pose}`)));
  }
  posesShown = true;
}

// The poses drawn again from the pictures of the character now on the
// stage.
export function redrawReferencePoses() {
  if (panel) drawPoses();
}

export function initReference() {
  panel = document.getElementById('reference');
  const toggle = document.getElementById('reference-toggle');
  panel.append(
    element('h2', {}, 'Keywords'),
    ...keywordList(),
    element('h2', {}, 'Poses'),
    element('div', { id: 'reference-poses' }),
    element('h2', { id: 'reference-limits' }, 'Limits'),
    element('ul', {}, ...LIMITS.map((l) => {
      const item = element('li', {}, l.limit);
      item.dataset.keyword = l.keyword;
      if (l.help) item.dataset.help = l.help;
      return item;
    })),
    element('h2', { id: 'reference-example' }, 'An example toon'),
    element('p', {}, 'New puts it in the editor, as one step its undo takes back.'),
    element('pre', {}, EXAMPLE_TOON),
  );
  toggle.addEventListener('click', () => showReference(panel.hidden ? '' : null));
  // the pictures are the engine's once a toon is on the stage
  watchState((s) => {
    if (!posesShown && s.toon) drawPoses();
  });
}

// Opens the reference at a keyword's entry (or at its top for ''), or
// closes it for null.
export function showReference(word) {
  const toggle = document.getElementById('reference-toggle');
  panel.hidden = word === null;
  toggle.setAttribute('aria-expanded', String(!panel.hidden));
  for (const sought of panel.querySelectorAll('.sought')) sought.classList.remove('sought');
  if (panel.hidden) return;
  const entry = word && document.getElementById(`ref-${word}`);
  if (entry) {
    entry.classList.add('sought');
    entry.scrollIntoView({ block: 'nearest' });
  } else {
    panel.scrollTop = 0;
  }
}

function referenceLink(text, word) {
  const link = element('a', { href: `#ref-${word}`, className: 'ref' }, text);
  link.addEventListener('click', (event) => {
    // the address holds the script: the link opens the panel, not a place
    event.preventDefault();
    event.stopPropagation();
    showReference(word);
  });
  return link;
}

// A message as text with a link to the reference for each keyword it names
// in quotes, and for its "see the reference" (to the statement's keyword,
// when its line starts with one); a message with neither links the first
// word of it that is its statement's keyword ("pose must be a number").
export function linkReference(message, statementKeyword = '') {
  const statement = byKeyword.has(statementKeyword) ? statementKeyword : '';
  const nodes = [];
  let at = 0;
  const link = (index, text, word) => {
    nodes.push(message.slice(at, index), referenceLink(text, word));
    at = index + text.length;
  };
  for (const found of message.matchAll(/'(\w+)'|see the reference/g)) {
    if (!found[1]) link(found.index, found[0], statement);
    else if (byKeyword.has(found[1])) link(found.index, found[0], found[1]);
  }
  const named = statement && !nodes.length && new RegExp(`\\b${statement}\\b`).exec(message);
  if (named) link(named.index, statement, statement);
  nodes.push(message.slice(at));
  return nodes;
}
