// survey.js - what an instance of the module does with a script before it
// is played: compiled, checked, and played through once for the frames on
// the time line. The page's worker runs it on an instance of its own; the
// page runs it on the stage's when it has no worker.

// A string goes in as the browser's own UTF-8, which writes U+FFFD for half
// of a surrogate pair; the module's own conversion would join the half to
// the unit after it, swallowing a closing quote. use(at, length) has its
// bytes, zero-terminated besides for a call that takes no length.
export function withString(module, text, use) {
  const bytes = new TextEncoder().encode(text);
  const at = module._malloc(bytes.length + 1);
  module.HEAPU8.set(bytes, at);
  module.HEAPU8[at + bytes.length] = 0;
  try {
    return use(at, bytes.length);
  } finally {
    module._free(at);
  }
}

export function withBytes(module, bytes, use) {
  const at = module._malloc(Math.max(bytes.length, 1));
  module.HEAPU8.set(bytes, at);
  try {
    return use(at);
  } finally {
    module._free(at);
  }
}

// Compiles a script, every character of it (a NUL too, as tnf compile
// reads it): { ok, diagnostics: [{ severity, line, frame, message }],
// texts: [{ line, frame, characters, places, limit, fits }], toon }: fits is
// null where the bubble's layout does not tell; toon is the bytes tnf
// compile writes, null when the script does not compile.
export function compileWith(module, script) {
  const ok = withString(module, script, (at, length) => module._StudioCompile(at, length)) !== 0;
  const diagnostics = JSON.parse(module.UTF8ToString(module._StudioDiagnostics()));
  const texts = JSON.parse(module.UTF8ToString(module._StudioTexts()));
  const at = module._StudioToon();
  const toon = ok ? module.HEAPU8.slice(at, at + module._StudioToonSize()) : null;
  return { ok, diagnostics, texts, toon };
}

// The last toon that compiled, played through: { length, frames: [{ frame,
// start, stand, talk }] } in milliseconds, or null when it cannot be played.
// Between slices of the play it awaits pause(), when one is given, and ends
// with null when that gives false.
const TIMERS_A_SLICE = 200;

export async function surveyWith(module, pause = null) {
  const timers = pause ? TIMERS_A_SLICE : -1;
  let more = module._StudioSurvey(timers);
  while (more > 0) {
    if (!await pause()) return null;
    more = module._StudioSurveyMore(timers);
  }
  if (more < 0) return null;
  return JSON.parse(module.UTF8ToString(module._StudioFrames()));
}

// The character of the plays from now: 0 the built-in one, 1 the one
// shipped with the page, 2 a pack's bytes under its file name. Whether the
// library took it.
export function setCharacterWith(module, code, bytes, name) {
  const used = code !== 2 ? module._StudioSetCharacter(code, 0, 0, 0)
    : withBytes(module, bytes, (at) => withString(module, name, (nameAt) => module._StudioSetCharacter(2, at, bytes.length, nameAt)));
  return used !== 0;
}
