// editor.js - the script editor: CodeMirror with the toon script's colours,
// the compiler's errors and the check's warnings at their lines, and the
// editor's own undo and search.
import { basicSetup } from 'codemirror';
import { EditorView } from '@codemirror/view';
import { EditorState } from '@codemirror/state';
import { isolateHistory } from '@codemirror/commands';
import { StreamLanguage } from '@codemirror/language';
import { setDiagnostics, lintGutter } from '@codemirror/lint';
import { textCounts } from './textcount.js';

const KEYWORDS = new Set([
  'magic', 'version', 'title', 'design', 'frames', 'speed', 'reserved', 'trailing',
  'frame', 'at', 'pose', 'seconds', 'blink', 'text',
]);

// The toon script: one statement a line, '#' to the end of a line a
// comment, strings in double quotes with backslash escapes.
const toonScript = StreamLanguage.define({
  name: 'toon',
  token(stream) {
    if (stream.eatSpace()) return null;
    const next = stream.peek();
    if (next === '#') {
      stream.skipToEnd();
      return 'comment';
    }
    if (next === '"') {
      stream.next();
      while (!stream.eol()) {
        const c = stream.next();
        if (c === '\\') stream.next();
        else if (c === '"') break;
      }
      return 'string';
    }
    if (stream.match(/^[-+]?\d+/)) return 'number';
    const word = stream.match(/^[A-Za-z_]\w*/);
    if (word) return KEYWORDS.has(word[0]) ? 'keyword' : 'variableName';
    stream.next();
    return null;
  },
  languageData: { commentTokens: { line: '#' } },
});

let view = null;

// Makes the editor in parent. onChange(text) follows every change of the
// script. Ctrl+S is the page's, in the editor or not.
export function createEditor(parent, script, onChange) {
  view = new EditorView({
    parent,
    state: EditorState.create({
      doc: script,
      extensions: [
        basicSetup,
        toonScript,
        lintGutter(),
        textCounts(),
        EditorView.lineWrapping,
        EditorView.updateListener.of((update) => {
          if (update.docChanged) onChange(update.state.doc.toString());
        }),
      ],
    }),
  });
  return view;
}

// Puts the cursor at the start of a line (1-based) and shows it.
export function revealLine(number) {
  const line = view.state.doc.line(Math.min(Math.max(number, 1), view.state.doc.lines));
  view.dispatch({ selection: { anchor: line.from }, scrollIntoView: true });
  view.focus();
}

export function scriptText() {
  return view.state.doc.toString();
}

// Replaces the whole script, as one step of the editor's undo, never joined
// to the typing just before it.
export function setScript(text) {
  view.dispatch({
    changes: { from: 0, to: view.state.doc.length, insert: text },
    annotations: isolateHistory.of('full'),
  });
}

// The line (1-based) of each frame statement, in order.
export function frameLines() {
  const lines = [];
  const doc = view.state.doc;
  for (let n = 1; n <= doc.lines; n++)
    if (/^\s*frame\b/.test(doc.line(n).text)) lines.push(n);
  return lines;
}

// Shows the compiler's and the check's findings at their lines, as the
// module gives them: the field at fault, else its frame; one of the whole
// toon at the first line.
export function showDiagnostics(diagnostics) {
  const doc = view.state.doc;
  const marks = diagnostics.map((d) => {
    const at = doc.line(Math.min(Math.max(d.line || 1, 1), doc.lines));
    return { from: at.from, to: at.to, severity: d.severity, message: d.message };
  });
  view.dispatch(setDiagnostics(view.state, marks));
  return marks.map((m) => ({ ...m, line: doc.lineAt(m.from).number }));
}

// Changes the lines of one frame's field, as one step of the editor's undo:
// the field's line is rewritten when the frame has one, else added after
// the frame statement. fieldText is the statement without indentation.
export function setFrameField(frameIndex, field, fieldText) {
  const doc = view.state.doc;
  const frames = frameLines();
  const first = frames[frameIndex];
  if (!first) return false;
  const end = frameIndex + 1 < frames.length ? frames[frameIndex + 1] : doc.lines + 1;
  const pattern = new RegExp(`^(\\s*)${field}\\b`);
  for (let n = first + 1; n < end; n++) {
    const line = doc.line(n);
    const found = pattern.exec(line.text);
    if (found) {
      const comment = /\s+#.*$/.exec(line.text.slice(found[0].length));
      const insert = found[1] + fieldText + (comment ? comment[0] : '');
      view.dispatch({ changes: { from: line.from, to: line.to, insert } });
      return true;
    }
  }
  const head = doc.line(first);
  view.dispatch({ changes: { from: head.to, insert: `\n  ${fieldText}` } });
  return true;
}

// The text of a frame's field, or null.
export function frameField(frameIndex, field) {
  const doc = view.state.doc;
  const frames = frameLines();
  const first = frames[frameIndex];
  if (!first) return null;
  const end = frameIndex + 1 < frames.length ? frames[frameIndex + 1] : doc.lines + 1;
  const pattern = new RegExp(`^\\s*${field}\\s+(.*?)\\s*(#.*)?$`);
  for (let n = first + 1; n < end; n++) {
    const found = pattern.exec(doc.line(n).text);
    if (found) return found[1];
  }
  return null;
}
