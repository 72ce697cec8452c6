// worker.js - the page's worker: an instance of the module of its own, which
// compiles and checks the scripts the page sends it, one at a time, and
// surveys each toon that compiled (and each the page sends again, with
// another character), so that the page's own instance only
// plays. The survey goes in slices: a script that comes during one ends it.
// The worker is started with the module's bytes and told of every character
// and scale the page takes, as the survey plays with them.
import LoadTumbo from 'tumbo-module';
import { compileWith, surveyWith, setCharacterWith, withBytes } from './survey.js';

let module = null;
let latest = 0;  // the last script's number: a survey of an earlier one stops

// The worker's turn to take its messages, without a timer's delay.
const channel = new MessageChannel();
const turns = [];
channel.port1.onmessage = () => turns.shift()();
const nextTurn = () => new Promise((resolve) => {
  turns.push(resolve);
  channel.port2.postMessage(null);
});

async function survey(id) {
  const plan = await surveyWith(module, async () => {
    await nextTurn();
    return id === latest;
  });
  // one the character's change ended is null
  if (id === latest) self.postMessage({ kind: 'surveyed', id, plan });
}

// A message the worker fails to take (its module out of memory, say) is
// said to the page, which then compiles on its own.
self.onmessage = async ({ data }) => {
  try {
    await take(data);
  } catch (error) {
    self.postMessage({ kind: 'failed', reason: error.message });
  }
};

async function take(data) {
  if (data.kind === 'start') {
    try {
      // the bytes are given: the module looks for no file of its own
      module = await LoadTumbo({ wasmBinary: data.wasm, locateFile: (name) => name, print: () => {}, printErr: () => {} });
      if (!module._StudioStart()) throw new Error('the module was linked with its data below 64 KiB');
      self.postMessage({ kind: 'started' });
    } catch (error) {
      self.postMessage({ kind: 'failed', reason: error.message });
    }
  } else if (data.kind === 'character') {
    setCharacterWith(module, data.code, data.bytes, data.name);
  } else if (data.kind === 'scale') {
    module._StudioSetScale(data.percent);
  } else if (data.kind === 'compile') {
    latest = data.id;
    const result = compileWith(module, data.script);
    self.postMessage({ kind: 'compiled', id: data.id, result }, result.toon ? [result.toon.buffer] : []);
    if (result.ok) await survey(data.id);
  } else if (data.kind === 'survey') {
    // a toon the page has, played with the character it has just taken
    latest = data.id;
    withBytes(module, data.toon, (at) => module._StudioTakeToon(at, data.toon.length));
    await survey(data.id);
  }
}
