// editor.js - the script editor: CodeMirror with the toon script's colours,
// the compiler's errors and the check's warnings at their lines, the
// editor's own undo and search, and the reference's help where the author
// types: completion of statements and of a whole frame block, and a
// keyword's line of the reference on hover.
import { basicSetup } from 'codemirror';
import { EditorView, hoverTooltip } from '@codemirror/view';
import { EditorState } from '@codemirror/state';
import { undo, redo, isolateHistory } from '@codemirror/commands';
import { StreamLanguage } from '@codemirror/language';
import { setDiagnostics, lintGutter } from '@codemirror/lint';
import { snippet } from '@codemirror/autocomplete';
import { KEYWORDS, keywordEntry, linkReference } from './reference.js';
import { textCounts } from './textcount.js';

const FRAME_LINE = /^\s*frame\b/;

// The statement's keyword a line starts with: [from, to] within the line.
function statementWord(text) {
  const found = /^(\s*)([A-Za-z_]\w*)/.exec(text);
  return found ? [found[1].length, found[0].length] : null;
}

// A frame block as a snippet: its number the next in the script, its point
// the middle of the design, and each value a field Tab moves to.
function frameBlock(state, number, lineIndent) {
  const design = /^\s*design\s+(\d+)\s+(\d+)/m.exec(state.doc.toString());
  const [x, y] = design ? [Math.floor(design[1] / 2), Math.floor(design[2] / 2)] : [100, 100];
  const indent = lineIndent ? '' : '\t';
  return `frame ${number}\n${indent}at \${1:${x}} \${2:${y}}\n${indent}pose \${3:3}\n`
    + `${indent}seconds \${4:3}\n${indent}text "\${5}"`;
}

// Completes the statement being typed at the start of a line: the
// keywords, those of the part of the script the line is in first, and a
// whole frame block.
function completeStatement(context) {
  const line = context.state.doc.lineAt(context.pos);
  const typed = /^(\s*)(\w*)$/.exec(line.text.slice(0, context.pos - line.from));
  if (!typed || (!typed[2] && !context.explicit)) return null;
  let frames = 0;
  for (let n = 1; n < line.number; n++) if (FRAME_LINE.test(context.state.doc.line(n).text)) frames++;
  const part = frames ? 'frame' : 'header';
  const options = KEYWORDS.map((k) => ({
    label: k.keyword, type: 'keyword', detail: k.form.slice(k.keyword.length).trim(), info: k.line,
    boost: k.part === part || k.keyword === 'frame' ? 1 : 0,
  }));
  // the block starts at the line's start, its fields indented as the line
  // was, or once
  const block = frameBlock(context.state, frames, typed[1]);
  options.push({
    label: 'frame block', type: 'snippet', detail: `frame ${frames} with at, pose, seconds and text`,
    info: keywordEntry('frame').line, boost: 2,
    apply: (view, completion, from, to) => snippet(block)(view, completion, line.from, to),
  });
  return { from: context.pos - typed[2].length, options, validFor: /^\w*$/ };
}

// A keyword's line of the reference, over the statement that starts with
// it.
const keywordHover = hoverTooltip((view, pos) => {
  const line = view.state.doc.lineAt(pos);
  const word = statementWord(line.text);
  if (!word || pos < line.from + word[0] || pos > line.from + word[1]) return null;
  const entry = keywordEntry(line.text.slice(word[0], word[1]));
  if (!entry) return null;
  return {
    pos: line.from + word[0],
    end: line.from + word[1],
    above: true,
    create() {
      const dom = document.createElement('div');
      dom.className = 'cm-reference';
      const form = document.createElement('code');
      form.textContent = entry.form;
      dom.append(form, ` ${entry.line}`);
      return { dom };
    },
  };
});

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
    if (word) return keywordEntry(word[0]) ? 'keyword' : 'variableName';
    stream.next();
    return null;
  },
  languageData: { commentTokens: { line: '#' }, autocomplete: completeStatement },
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
        keywordHover,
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

// The editor's undo and redo, for the keys pressed outside it.
export function undoEdit() {
  return undo(view);
}

export function redoEdit() {
  return redo(view);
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

// Replaces the whole script, as one step of the editor's undo of its own
// (never joined to the typing just before).
export function setScript(text) {
  view.dispatch({
    changes: { from: 0, to: view.state.doc.length, insert: text },
    annotations: isolateHistory.of('full'),
  });
}

// The keyword the statement at a line (1-based) starts with, or ''.
export function statementKeyword(number) {
  const doc = view.state.doc;
  if (number < 1 || number > doc.lines) return '';
  const text = doc.line(number).text;
  const word = statementWord(text);
  return word ? text.slice(word[0], word[1]) : '';
}

// The line (1-based) of each frame statement, in order.
function frameLines() {
  const lines = [];
  const doc = view.state.doc;
  for (let n = 1; n <= doc.lines; n++)
    if (FRAME_LINE.test(doc.line(n).text)) lines.push(n);
  return lines;
}

// Shows the compiler's and the check's findings at their lines, as the
// module gives them: the field at fault, else its frame; one of the whole
// toon at the first line.
export function showDiagnostics(diagnostics) {
  const doc = view.state.doc;
  const marks = diagnostics.map((d) => {
    const at = doc.line(Math.min(Math.max(d.line || 1, 1), doc.lines));
    // the keywords it names lead to the reference, in the editor's tooltip too
    const renderMessage = () => {
      const message = document.createElement('span');
      message.append(...linkReference(d.message, statementKeyword(at.number)));
      return message;
    };
    return { from: at.from, to: at.to, severity: d.severity, message: d.message, renderMessage };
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
