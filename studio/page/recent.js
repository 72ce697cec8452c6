// recent.js - the work kept in the browser: each tab keeps its own work
// (its script and its look: the character, the background, the zoom, the
// scale) under an id of its own, and every work a tab left behind (a link
// opened over it, a recent script restored, a closed tab) stays listed as a
// recent script.
//
// The tab's id lives in sessionStorage, which a reload keeps and every tab
// has its own of; the works live in localStorage, which outlasts the
// browser. A live tab holds a lock named after its id: a duplicated tab,
// which starts with its origin's sessionStorage, finds the id held and takes
// a new one with a copy of the work, so the two never share one slot.
// Without locks (a page not served from a secure origin) it asks the other
// tabs on a broadcast channel, and moves to a slot of its own when one
// answers that it holds the id. Either way a live tab writes its slot again
// at once when another tab takes it away.
import { state, LARGEST_ZOOM, SCALES } from './state.js';

const TAB_KEY = 'tumbo-studio-tab';
const WORK_KEY = 'tumbo-studio-work:';
const PACK_KEY = 'tumbo-studio-pack:';
const PICTURE_KEY = 'tumbo-studio-picture:';
const PROBE_KEY = 'tumbo-studio-probe';
// where the page kept the one script of every tab before tabs kept their own
const SHARED_KEY = 'tumbo-studio-script';
const LOCK_NAME = 'tumbo-studio-tab:';

// The recent scripts kept beside the live tabs' own: older ones go, and of
// works with the same script only the newest stays.
const KEPT_WORKS = 12;

let tabId = null;
let releaseClaim = null;
// the pack and the picture this tab has written ({ value, kept }), not to
// write them again
let keptPack = null, keptPicture = null;
// what this tab last wrote under its slot's keys, and the script
const written = new Map();
let lastScript = null;
let channel = null;

function newId() {
  return crypto.randomUUID ? crypto.randomUUID() : `${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;
}

// The browser's storage, or null when it refuses to give it.
function storage() {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

// Holds the id's lock for the life of the page. True when it was free.
function claim(id) {
  if (!navigator.locks) return Promise.resolve(true);
  return new Promise((answer) => {
    navigator.locks.request(LOCK_NAME + id, { ifAvailable: true }, (lock) => {
      answer(lock !== null);
      if (lock) return new Promise((release) => { releaseClaim = release; });
      return null;
    }).catch(() => answer(true));
  });
}

// Writes one of the tab's own keys, remembered to be written again.
function writeOwn(store, key, value) {
  store.setItem(key, value);
  written.set(key, value);
}

function removeOwn(store, key) {
  store.removeItem(key);
  written.delete(key);
}

function rememberTab(id) {
  tabId = id;
  try {
    sessionStorage.setItem(TAB_KEY, id);
  } catch {
    // the id lives only as long as the page
  }
}

function toBase64(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

// The bytes of a base64 text, or null when it is none.
function fromBase64(code) {
  let text;
  try {
    text = atob(code);
  } catch {
    return null;
  }
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return bytes;
}

function readJson(store, key) {
  try {
    return JSON.parse(store.getItem(key));
  } catch {
    return null;
  }
}

// The title field's text, or null when the script has none.
export function titleField(script) {
  const found = /^[ \t]*title[ \t]+"((?:[^"\\\n]|\\.)*)"/m.exec(script);
  if (!found) return null;
  return found[1].replace(/\\x([0-9a-fA-F]{2})|\\(.)/g, (_, hex, c) =>
    hex ? String.fromCharCode(parseInt(hex, 16)) : ({ n: ' ', r: ' ', t: ' ', 0: '' })[c] ?? c);
}

// What a work is listed as: its title, else its first line, else "untitled".
export function scriptTitle(script) {
  const title = titleField(script)?.trim();
  if (title) return title;
  const first = /^[ \t]*(\S[^\n]*)/m.exec(script);
  return first ? first[1].trim().slice(0, 60) : 'untitled';
}

// The latest time a Date holds, in milliseconds either side of 1970.
const LATEST_DATE = 8.64e15;

// Every work kept, newest first: [{ id, script, title, saved, look }]; one
// kept at a time no date holds counts as the oldest.
export function keptWorks() {
  const store = storage();
  if (!store) return [];
  const works = [];
  for (let i = 0; i < store.length; i++) {
    const key = store.key(i);
    if (!key?.startsWith(WORK_KEY)) continue;
    const work = readJson(store, key);
    if (typeof work?.script !== 'string') continue;
    const saved = Number(work.saved);
    works.push({ ...work, saved: Math.abs(saved) <= LATEST_DATE ? saved : 0, id: key.slice(WORK_KEY.length) });
  }
  return works.sort((a, b) => b.saved - a.saved);
}

// The look as a work keeps it, with only the values the page can show.
function readLook(kept) {
  const look = {};
  if (['tumbo', 'rivet', 'pack'].includes(kept?.character)) look.character = kept.character;
  if (['texture', 'colour', 'picture'].includes(kept?.background)) look.background = kept.background;
  if (Number.isInteger(kept?.colour) && kept.colour >= 0 && kept.colour <= 0xFFFFFF) look.colour = kept.colour;
  if (Number.isInteger(kept?.zoom) && kept.zoom >= 0) look.zoom = kept.zoom <= LARGEST_ZOOM ? kept.zoom : 0;
  if (Number.isInteger(kept?.scale) && kept.scale >= 0) look.scale = SCALES.includes(kept.scale) ? kept.scale : 0;
  if (kept?.pack === true) look.pack = true;
  if (kept?.picture === true) look.picture = true;
  return look;
}

// A work's look, with its pack and picture read back when they were kept.
export function lookOf(work) {
  const store = storage();
  const look = readLook(work.look);
  if (look.pack) {
    const pack = store && readJson(store, PACK_KEY + work.id);
    const bytes = typeof pack?.bytes === 'string' ? fromBase64(pack.bytes) : null;
    look.pack = bytes ? { name: String(pack.name), bytes } : null;
  }
  if (!look.pack) delete look.pack;
  if (look.character === 'pack' && !look.pack) delete look.character;
  if (look.picture) {
    const picture = store?.getItem(PICTURE_KEY + work.id);
    look.picture = picture ? fromBase64(picture) : null;
  }
  if (!look.picture) delete look.picture;
  if (look.background === 'picture' && !look.picture) delete look.background;
  return look;
}

// The script kept in the one slot all tabs shared becomes a work of its own,
// the most recent, as it was the one the bare address opened.
function takeSharedScript(store) {
  const script = store.getItem(SHARED_KEY);
  if (script === null) return;
  try {
    store.setItem(WORK_KEY + newId(), JSON.stringify({ script, title: scriptTitle(script), saved: Date.now(), look: {} }));
    store.removeItem(SHARED_KEY);
  } catch {
    // left where it is, for a later start with room to move it
  }
}

// Takes this tab's id (a new one in a new tab or a duplicated one) and
// gives its work ({ id, script, title, saved, look }, id the slot it was
// read from), or null when the tab has kept none.
export async function openTab() {
  let id = null;
  try {
    id = sessionStorage.getItem(TAB_KEY);
  } catch {
    id = null;
  }
  const store = storage();
  if (store) takeSharedScript(store);
  const kept = id && store ? readJson(store, WORK_KEY + id) : null;
  const work = typeof kept?.script === 'string' ? kept : null;
  if (id && await claim(id)) {
    tabId = id;
  } else {
    // a new tab, or a duplicated one: a slot of its own, where a duplicated
    // tab keeps its origin's work from its first change on
    rememberTab(newId());
    await claim(tabId);
  }
  guardSlot();
  return work && { ...work, id };
}

// Leaves the tab's work where it is, a recent script now, and gives the tab
// a new slot for the work it takes up next.
export async function startWork() {
  releaseClaim?.();
  releaseClaim = null;
  keptPack = keptPicture = null;
  written.clear();
  const fresh = newId();
  rememberTab(fresh);
  await claim(fresh);
}

// The tab's slot written again when another tab takes it away (its pruning
// where no lock says the work is a live tab's, or a clearing); and, without
// locks, the other tabs asked whether they hold this tab's id, and told
// when they ask about the one this tab holds.
function guardSlot() {
  window.addEventListener('storage', (event) => {
    const store = storage();
    if (!store || event.storageArea !== store) return;
    for (const [key, value] of written) {
      if (event.key !== null && event.key !== key) continue;
      try {
        if (store.getItem(key) === null) store.setItem(key, value);
      } catch {
        // the next keep says whether the work is kept
      }
    }
  });
  if (typeof BroadcastChannel === 'undefined') return;
  channel = new BroadcastChannel(LOCK_NAME);
  const asker = newId();
  channel.addEventListener('message', ({ data }) => {
    if (data?.asking && data.asking === tabId) channel.postMessage({ holds: tabId, to: data.from });
    else if (data?.to === asker && data.holds === tabId) {
      // a duplicated tab: its own slot, with the work as it stands
      keptPack = keptPicture = null;
      written.clear();
      rememberTab(newId());
      if (lastScript !== null) keepWork(lastScript);
    }
  });
  if (!navigator.locks) channel.postMessage({ asking: tabId, from: asker });
}

function isFull(error) {
  return error?.name === 'QuotaExceededError' || error?.code === 22 || error?.code === 1014;
}

// Keeps the script and the look as this tab's work: 'kept'; 'full' when
// the browser's storage has no room for it (the work kept before stays);
// 'refused' when the browser keeps nothing for the page. A pack or a
// picture that does not fit is left out, noted in without; the script
// comes first, so a pack or a picture kept before gives way to it.
export function keepWork(script) {
  lastScript = script;
  const store = storage();
  if (!store || !tabId) return { kept: 'refused', without: [] };
  // a pack or a picture is written once, when it is taken
  const keepBytes = (key, value, last, encode) => {
    if (!value || last?.value === value) return last;
    try {
      writeOwn(store, key + tabId, encode(value));
      return { value, kept: true };
    } catch {
      removeOwn(store, key + tabId);
      return { value, kept: false };
    }
  };
  keptPack = keepBytes(PACK_KEY, state.pack, keptPack, (p) => JSON.stringify({ name: p.name, bytes: toBase64(p.bytes) }));
  keptPicture = keepBytes(PICTURE_KEY, state.picture, keptPicture, toBase64);
  for (;;) {
    const look = { character: state.character, background: state.background, colour: state.colour, zoom: state.zoom, scale: state.scale };
    if (keptPack?.kept) look.pack = true;
    if (keptPicture?.kept) look.picture = true;
    const without = [];
    if (keptPack && !keptPack.kept) without.push('pack');
    if (keptPicture && !keptPicture.kept) without.push('picture');
    try {
      writeOwn(store, WORK_KEY + tabId, JSON.stringify({ script, title: scriptTitle(script), saved: Date.now(), look }));
      return { kept: 'kept', without };
    } catch (error) {
      if (!isFull(error)) return { kept: 'refused', without };
      const giving = keptPicture?.kept ? [PICTURE_KEY, keptPicture] : keptPack?.kept ? [PACK_KEY, keptPack] : null;
      if (!giving) return { kept: 'full', without };
      removeOwn(store, giving[0] + tabId);
      giving[1].kept = false;
    }
  }
}

// Whether the browser keeps anything for the page at all.
export function storageRefused() {
  const store = storage();
  if (!store) return true;
  try {
    store.setItem(PROBE_KEY, '');
    store.removeItem(PROBE_KEY);
    return false;
  } catch (error) {
    return !isFull(error);
  }
}

// The works no live tab holds go past the newest few, and any with the
// script of a newer one; this tab's own and a live tab's always stay. Run
// as a tab opens and never while one takes a work up: a restored script
// copied into the tab's slot may yet be undone, and its first copy is then
// the only one.
export async function pruneWorks() {
  const store = storage();
  if (!store) return;
  let live = new Set();
  if (navigator.locks?.query) {
    try {
      const held = (await navigator.locks.query()).held ?? [];
      const names = held.map((lock) => lock.name).filter((name) => name?.startsWith(LOCK_NAME));
      live = new Set(names.map((name) => name.slice(LOCK_NAME.length)));
    } catch {
      live = new Set();
    }
  }
  const scripts = new Set();
  let kept = 0;
  for (const work of keptWorks()) {
    const stays = work.id === tabId || live.has(work.id);
    const repeated = scripts.has(work.script);
    scripts.add(work.script);
    if (stays) continue;
    if (!repeated && kept < KEPT_WORKS) {
      kept++;
      continue;
    }
    for (const key of [WORK_KEY, PACK_KEY, PICTURE_KEY]) store.removeItem(key + work.id);
  }
}

// The recent scripts on the page: the list under the Recent control, drawn
// each time it opens, without the editor's script (current() gives it).
// restore(work) takes one up.
export function bindRecent(restore, current) {
  const control = document.getElementById('recent');
  const list = document.getElementById('recent-list');
  const draw = () => {
    const shown = new Set([current()]);
    const items = [];
    for (const work of keptWorks()) {
      if (work.id === tabId || shown.has(work.script)) continue;
      shown.add(work.script);
      const item = document.createElement('li');
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.id = work.id;
      const title = document.createElement('span');
      title.className = 'title';
      title.textContent = work.title || scriptTitle(work.script);
      const time = document.createElement('time');
      const saved = new Date(work.saved);
      time.dateTime = saved.toISOString();
      time.textContent = saved.toLocaleString(undefined, { dateStyle: 'short', timeStyle: 'short' });
      button.append(title, ' ', time);
      button.addEventListener('click', () => {
        control.open = false;
        restore(work);
      });
      item.append(button);
      items.push(item);
    }
    if (!items.length) {
      const empty = document.createElement('li');
      empty.className = 'empty';
      empty.textContent = 'No other scripts are kept in this browser.';
      items.push(empty);
    }
    list.replaceChildren(...items);
  };
  // drawn as it opens (a click or a key on its summary), not a moment after
  control.querySelector('summary').addEventListener('click', () => {
    if (!control.open) draw();
  });
  document.addEventListener('click', (event) => {
    if (control.open && !control.contains(event.target)) control.open = false;
  });
}
