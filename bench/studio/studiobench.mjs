// studiobench.mjs - the studio's figures: the size of the module and of the
// page, the time from navigation to the first frame on the stage, the time a
// seek to the end of INTRO takes in the page beside tnf preview's still of
// the same time (the native baseline, measured in the same run) and the CPU
// time the page spends per second of real-time play, each at 100 % and at
// 200 %, and for scripts of
// many frames: the time from a keystroke in a frame's text to the new toon
// on the stage, the longest task of the page's main thread while typing, and
// the time from opening a 5,000-frame file to its first frame on the stage.
//   node bench/studio/studiobench.mjs [BASELINE_PAGE_DIR]
// after make studio-page and a native-release tnf (cmake --build --preset
// native-release); TNF names another. BASELINE_PAGE_DIR, another build's
// build/studio/page, has its sizes and first frame measured in the same run,
// and the first frame is given as a ratio to it.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';
import {
  INTRO_SCRIPT, PAGE_DIR, findTnf, scratch, openStudio, waitForState, linkFor, manyFrames,
} from '../../tests/studio/browser.mjs';
import { serveFolder } from '../../studio/serve.mjs';

// the native baseline is the tool as a user runs it: optimised, without sanitizers
const TNF = findTnf(['native-release', 'native']);

const RUNS = 5;
const NATIVE_RUNS = 61;  // short processes on a shared machine: the least of many

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function kb(bytes) {
  return `${(bytes / 1024).toFixed(0)} KB`;
}

// the pages measured: the one built, and a baseline's beside it when its
// folder is given, their runs taken in turns
const pages = [{ name: 'this build', dir: PAGE_DIR }];
if (process.argv[2]) pages.push({ name: 'baseline', dir: path.resolve(process.argv[2]) });

for (const { name, dir } of pages) {
  const size = (file) => fs.statSync(path.join(dir, file)).size;
  const gzipped = (file) => zlib.gzipSync(fs.readFileSync(path.join(dir, file)), { level: 9 }).length;
  const served = ['index.html', 'studio.css', 'studio.js', 'tumbo.wasm'];
  console.log(`${name}: module: tumbo.wasm ${kb(size('tumbo.wasm'))} (${kb(gzipped('tumbo.wasm'))} gzipped)`);
  console.log(`${name}: served page: ${kb(served.reduce((n, f) => n + size(f), 0))} ` +
    `(${kb(served.reduce((n, f) => n + gzipped(f), 0))} gzipped); studio.js ${kb(size('studio.js'))}`);
  console.log(`${name}: self-contained page: tumbo-studio.html ${kb(size('tumbo-studio.html'))} ` +
    `(${kb(gzipped('tumbo-studio.html'))} gzipped)`);
}

// one browser: the baseline's folder served beside the build's
const studio = await openStudio();
const page = await studio.context.newPage();
for (const entry of pages) {
  entry.server = entry.dir === PAGE_DIR ? null : await serveFolder(entry.dir, 0);
  entry.address = entry.server ? `http://127.0.0.1:${entry.server.address().port}/` : studio.address;
  entry.served = [];
  entry.onDisk = [];
}
const intro = path.join(scratch, 'intro.txt');
fs.writeFileSync(intro, INTRO_SCRIPT);

// navigation to the first frame, served and the self-contained page opened
// from disk (which decodes its inlined module first); the length of INTRO
const firstFrame = async (where, address) => {
  await where.goto('about:blank');
  await where.goto(address + await linkFor(where, INTRO_SCRIPT, null));
  await waitForState(where, 'playing');
  return where.evaluate(() => performance.getEntriesByName('tumbo-first-frame')[0].startTime);
};
for (let i = 0; i < RUNS; i++) {
  for (const entry of pages) {
    entry.served.push(await firstFrame(page, entry.address));
    entry.onDisk.push(await firstFrame(page, `file://${path.join(entry.dir, 'tumbo-studio.html')}`));
  }
}
await firstFrame(page, studio.address);
const length = await page.evaluate(() => Math.max(...[...document.querySelectorAll('#timeline li')].map((li) => Number(li.dataset.stand))));
for (const { name, served, onDisk } of pages) {
  console.log(`${name}: navigation to the first frame: served ${median(served).toFixed(0)} ms, ` +
    `tumbo-studio.html from disk ${median(onDisk).toFixed(0)} ms (medians of ${RUNS})`);
}
if (pages.length > 1) {
  const ratio = (key) => (median(pages[0][key]) / median(pages[1][key])).toFixed(2);
  console.log(`first frame, this build / baseline: served ${ratio('served')}, from disk ${ratio('onDisk')}`);
}

// a page opened paused in a bubble of twenty different ideographs and kana:
// the seek that lays it out takes the first glyphs of the East Asian faces
const EAST_ASIAN = 'design 400 300\nspeed 5\nframe\n  at 200 220\n  pose 0\n  seconds 3\n' +
  '  text "日本語の文字と漢字、ひらがなとカタカナ。"\n';
for (let i = 0; i < RUNS; i++) {
  for (const entry of pages) {
    await page.goto('about:blank');
    await page.goto(entry.address + await linkFor(page, EAST_ASIAN, 3));
    entry.eastAsian ??= [];
    try {
      await waitForState(page, 'paused');
    } catch (error) {
      if (entry === pages[0])
        throw error;
      continue;  // a baseline from before toons of UTF-8 texts cannot play it
    }
    entry.eastAsian.push(await page.evaluate(() => performance.getEntriesByName('tumbo-seek').at(-1).duration));
  }
}
for (const { name, eastAsian } of pages) {
  if (eastAsian.length === 0)
    console.log(`${name}: cannot play a toon of UTF-8 texts`);
  else
    console.log(`${name}: opened paused in a bubble of ideographs and kana, the seek: ${median(eastAsian).toFixed(1)} ms (median of ${RUNS})`);
}
if (pages.length > 1) {
  if (pages[1].eastAsian.length > 0)
    console.log(`that seek, this build / baseline: ${(median(pages[0].eastAsian) / median(pages[1].eastAsian)).toFixed(2)}`);
}

const FRAME_ZERO_TEXT = 10;  // the line of frame 0's text in manyFrames's scripts

// In the page: the time from the last keystroke or file chosen to the next
// new toon on the stage (the seek that shows it, on a page without the mark),
// and the longest main-thread task since watching began (the browser reports
// those of 50 ms and more: 0 is none).
const WATCH = () => {
  window.benchInput = 0;
  window.benchLongest = 0;
  for (const kind of ['keydown', 'change']) document.addEventListener(kind, (event) => { window.benchInput = event.timeStamp; }, true);
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.benchLongest = Math.max(window.benchLongest, entry.duration);
  }).observe({ type: 'longtask' });
};
const shownSinceInput = () => {
  const after = (name) => performance.getEntriesByName(name).filter((e) => e.startTime >= window.benchInput);
  const mark = after('tumbo-toon-shown')[0];
  if (mark) return mark.startTime - window.benchInput;
  const seek = after('tumbo-seek')[0];
  return seek ? seek.startTime + seek.duration - window.benchInput : null;
};
const waitShown = (where) => where.waitForFunction(shownSinceInput, null, { timeout: 120000, polling: 10 })
  .then((handle) => handle.jsonValue());

const TYPED = 3;  // keystrokes timed at each size
for (const entry of pages) {
  entry.keystroke = {};
  // playing from the start, and at 1,000 frames paused some 50 minutes in
  for (const [count, pausedAt] of [[4, null], [500, null], [1000, null], [1000, 3000]]) {
    await page.goto('about:blank');
    await page.goto(entry.address + await linkFor(page, manyFrames(count), pausedAt));
    await waitForState(page, pausedAt === null ? 'playing' : 'paused');
    // the time line filled (a page that says when: once its frames are current)
    await page.waitForFunction(() => document.querySelectorAll('#timeline li').length > 0 &&
      (document.getElementById('stage').dataset.frames ?? 'current') === 'current', null, { timeout: 120000 });
    await page.evaluate(WATCH);
    await page.click(`.cm-line:nth-child(${FRAME_ZERO_TEXT})`);
    await page.keyboard.press('End');
    await page.keyboard.press('ArrowLeft');
    const times = [];
    for (let i = 0; i < TYPED; i++) {
      await page.keyboard.type('x');
      times.push(await waitShown(page));
      await page.waitForTimeout(300);
    }
    // a burst: a character every 40 ms, as a person types fast
    for (let i = 0; i < 10; i++) {
      await page.keyboard.type('y');
      await page.waitForTimeout(40);
    }
    await waitShown(page);
    await page.waitForTimeout(500);
    const key = pausedAt === null ? `${count} frames` : `${count} frames paused at ${pausedAt} s`;
    entry.keystroke[key] = { shown: median(times), longest: await page.evaluate(() => window.benchLongest) };
  }
  const many = path.join(scratch, 'many.txt');
  fs.writeFileSync(many, manyFrames(5000));
  entry.opened = [];
  for (let i = 0; i < RUNS; i++) {
    await page.goto('about:blank');
    await page.goto(entry.address + await linkFor(page, INTRO_SCRIPT, null));
    await waitForState(page, 'playing');
    await page.evaluate(WATCH);
    await page.setInputFiles('#open', many);
    entry.opened.push(await waitShown(page));
  }
}
for (const { name, keystroke, opened } of pages) {
  for (const [what, { shown, longest }] of Object.entries(keystroke)) {
    console.log(`${name}: ${what}, a keystroke in a frame's text to the new toon on the stage ${shown.toFixed(0)} ms ` +
      `(median of ${TYPED}); the longest main-thread task while typing ${longest ? `${longest.toFixed(0)} ms` : 'none of 50 ms or more'}`);
  }
  console.log(`${name}: a 5,000-frame script opened to its first frame on the stage ${median(opened).toFixed(0)} ms (median of ${RUNS})`);
}
if (pages.length > 1) {
  const [built, base] = pages;
  for (const what of Object.keys(built.keystroke)) {
    const a = built.keystroke[what], b = base.keystroke[what];
    console.log(`${what}, this build / baseline: keystroke to stage ${(a.shown / b.shown).toFixed(2)}, ` +
      `longest task ${a.longest && b.longest ? (a.longest / b.longest).toFixed(2) : `${a.longest.toFixed(0)} ms against ${b.longest.toFixed(0)} ms`}`);
  }
  console.log(`a 5,000-frame script opened, this build / baseline: ${(median(built.opened) / median(base.opened)).toFixed(2)}`);
}

pages[1]?.server.close();

// the end of INTRO: the page's seek against tnf preview --at, at 100 % and
// at 200 %; past the last frame: the whole play, to the walk out and the end
const endSeconds = Math.ceil(length / 1000) + 20;
// the native still at the end and at 0 s: their difference is the play
// itself, without the process, the compile and the PNG
const nativeStill = (seconds, scale) => {
  const times = [];
  for (let i = 0; i < NATIVE_RUNS; i++) {
    const started = process.hrtime.bigint();
    execFileSync(TNF, ['preview', intro, path.join(scratch, 'end.png'), '--at', String(seconds), '--scale', String(scale)]);
    times.push(Number(process.hrtime.bigint() - started) / 1e6);
  }
  return Math.min(...times);
};
const SCALES = [100, 200];
for (const scale of SCALES) {
  const seeks = [];
  for (let i = 0; i < RUNS; i++) {
    await page.goto('about:blank');
    await page.goto(`${studio.address}${await linkFor(page, INTRO_SCRIPT, endSeconds)}&p=${scale}`);
    await waitForState(page, 'paused');
    seeks.push(await page.evaluate(() => performance.getEntriesByName('tumbo-seek').at(-1).duration));
  }
  const seek = Math.min(...seeks);
  const native = nativeStill(endSeconds, scale);
  const nativePlay = native - nativeStill(0, scale);
  console.log(`seek to the end of INTRO (${endSeconds} s) at ${scale} %, the least of ${RUNS} and ${NATIVE_RUNS} runs: page ${seek.toFixed(1)} ms; ` +
    `native tnf preview --at ${native.toFixed(1)} ms for the whole process ` +
    `(${path.relative(process.cwd(), TNF)}), ${nativePlay.toFixed(1)} ms of it the play (less --at 0); ` +
    `page / native play ${(seek / nativePlay).toFixed(2)}`);
}

// CPU per second of real-time play at x1
for (const scale of SCALES) {
  await page.goto('about:blank');
  await page.goto(`${studio.address}${await linkFor(page, INTRO_SCRIPT, null)}&p=${scale}`);
  await waitForState(page, 'playing');
  const cdp = await studio.context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const metrics = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const before = await metrics();
  const wallBefore = Date.now();
  await page.waitForTimeout(5000);
  const after = await metrics();
  const wall = (Date.now() - wallBefore) / 1000;
  const perSecond = (name) => ((after[name] - before[name]) * 1000 / wall).toFixed(0);
  console.log(`real-time play at x1 at ${scale} % over ${wall.toFixed(1)} s: the page's main thread busy ${perSecond('TaskDuration')} ms ` +
    `per second of play, of which script (the engine's steps and the canvas updates) ${perSecond('ScriptDuration')} ms`);
  await cdp.detach();
}

await studio.close();
fs.rmSync(scratch, { recursive: true, force: true });
