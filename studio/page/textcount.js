// textcount.js - the count beside each text line of the script: how many
// characters the text has of the most a text holds, and whether the bubble
// holds it, as the module's last compile measured them. The counts follow
// the editor's changes until the next compile replaces them.
import { EditorView, Decoration } from '@codemirror/view';
import { StateField, StateEffect } from '@codemirror/state';

const setCounts = StateEffect.define();

// What the count says of one text: { line, characters, places, limit, fits }.
function countWords(text) {
  const over = text.places > text.limit;
  const count = text.places === text.characters
    ? `${text.characters}/${text.limit}`
    : `${text.characters} characters, ${text.places}/${text.limit}`;
  const verdict = over ? 'too long' : text.fits === false ? 'the bubble cuts it' : text.fits ? 'fits' : '';
  return { count, verdict, kind: over || text.fits === false ? 'cut' : text.fits ? 'fits' : 'counted' };
}

// The count is drawn by the style after the line's text, from the line's
// attributes, so that it is no text of the script.
function countDecoration(text) {
  const { count, verdict, kind } = countWords(text);
  const title = text.places === text.characters
    ? `${text.characters} characters; a text holds at most ${text.limit}`
    : `${text.characters} characters counting ${text.places}; a text holds at most ${text.limit}, `
      + 'each character beyond ASCII counting 2 to 4 in a toon of UTF-8 strings';
  return Decoration.line({
    class: `cm-text-count cm-text-count-${kind}`,
    attributes: { 'data-count': verdict ? `${count} · ${verdict}` : count, title },
  });
}

function decorationsOf(doc, texts) {
  const lines = [];
  for (const text of texts) {
    if (text.line < 1 || text.line > doc.lines) continue;
    lines.push(countDecoration(text).range(doc.line(text.line).from));
  }
  lines.sort((a, b) => a.from - b.from);
  return Decoration.set(lines);
}

const counts = StateField.define({
  create: () => Decoration.none,
  update(marks, transaction) {
    let next = marks.map(transaction.changes);
    for (const effect of transaction.effects)
      if (effect.is(setCounts)) next = decorationsOf(transaction.state.doc, effect.value);
    return next;
  },
  provide: (field) => EditorView.decorations.from(field),
});

const look = EditorView.baseTheme({
  '.cm-text-count::after': {
    content: 'attr(data-count)', marginLeft: '1.5em', fontSize: '85%', color: '#667', fontFamily: 'sans-serif',
  },
  '.cm-text-count-fits::after': { color: '#2a7a3a' },
  '.cm-text-count-cut::after': { color: '#b3261e' },
});

// The editor's extension for the counts.
export function textCounts() {
  return [counts, look];
}

// Shows the counts of a compile's texts at their lines.
export function showTextCounts(view, texts) {
  if (view) view.dispatch({ effects: setCounts.of(texts ?? []) });
}
