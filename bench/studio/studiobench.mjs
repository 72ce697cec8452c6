// studiobench.mjs - the studio's figures: the size of the module and of the
// page, the time from navigation to the first frame on the stage, the time a
// seek to the end of INTRO takes in the page beside tnf preview's still of
// the same time (the native baseline, measured in the same run), and the CPU
// time the page spends per second of real-time play.
//   node bench/studio/studiobench.mjs
// after make studio-page and a native-release tnf (cmake --build --preset
// native-release); TNF names another.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';
import {
  INTRO_SCRIPT, PAGE_DIR, findTnf, scratch, openStudio, waitForState, linkFor,
} from '../../tests/studio/browser.mjs';

// the baseline is the tool as a user runs it: optimised, without sanitizers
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

const size = (name) => fs.statSync(path.join(PAGE_DIR, name)).size;
const gzipped = (name) => zlib.gzipSync(fs.readFileSync(path.join(PAGE_DIR, name)), { level: 9 }).length;
const served = ['index.html', 'studio.css', 'studio.js', 'tumbo.wasm'];
console.log(`module: tumbo.wasm ${kb(size('tumbo.wasm'))} (${kb(gzipped('tumbo.wasm'))} gzipped)`);
console.log(`served page: ${kb(served.reduce((n, f) => n + size(f), 0))} ` +
  `(${kb(served.reduce((n, f) => n + gzipped(f), 0))} gzipped); studio.js ${kb(size('studio.js'))}`);
console.log(`self-contained page: tumbo-studio.html ${kb(size('tumbo-studio.html'))} (${kb(gzipped('tumbo-studio.html'))} gzipped)`);

const studio = await openStudio();
const page = await studio.context.newPage();
const intro = path.join(scratch, 'intro.txt');
fs.writeFileSync(intro, INTRO_SCRIPT);

// navigation to the first frame of the served page, and the length of INTRO
const firstFrames = [];
let length = 0;
for (let i = 0; i < RUNS; i++) {
  await page.goto('about:blank');
  const link = await linkFor(page, INTRO_SCRIPT, null);
  await page.goto(studio.address + link);
  await waitForState(page, 'playing');
  firstFrames.push(await page.evaluate(() => performance.getEntriesByName('tumbo-first-frame')[0].startTime));
  length = await page.evaluate(() => Math.max(...[...document.querySelectorAll('#timeline li')].map((li) => Number(li.dataset.stand))));
}
console.log(`navigation to the first frame: ${median(firstFrames).toFixed(0)} ms (median of ${RUNS})`);

// the same for the self-contained page opened from disk, which decodes its
// inlined module first
const onDisk = `file://${path.join(PAGE_DIR, 'tumbo-studio.html')}`;
const diskFrames = [];
for (let i = 0; i < RUNS; i++) {
  await page.goto('about:blank');
  await page.goto(onDisk + await linkFor(page, INTRO_SCRIPT, null));
  await waitForState(page, 'playing');
  diskFrames.push(await page.evaluate(() => performance.getEntriesByName('tumbo-first-frame')[0].startTime));
}
console.log(`tumbo-studio.html from disk, navigation to the first frame: ${median(diskFrames).toFixed(0)} ms (median of ${RUNS})`);

// the end of INTRO: the page's seek against tnf preview --at
const seeks = [];
let endSeconds = 0;
for (let i = 0; i < RUNS; i++) {
  await page.goto('about:blank');
  // past the last frame: the whole play, to the walk out and the end
  endSeconds = Math.ceil(length / 1000) + 20;
  await page.goto(studio.address + await linkFor(page, INTRO_SCRIPT, endSeconds));
  await waitForState(page, 'paused');
  seeks.push(await page.evaluate(() => performance.getEntriesByName('tumbo-seek').at(-1).duration));
}
// the native still at the end and at 0 s: their difference is the play
// itself, without the process, the compile and the PNG
const nativeStill = (seconds) => {
  const times = [];
  for (let i = 0; i < NATIVE_RUNS; i++) {
    const started = process.hrtime.bigint();
    execFileSync(TNF, ['preview', intro, path.join(scratch, 'end.png'), '--at', String(seconds)]);
    times.push(Number(process.hrtime.bigint() - started) / 1e6);
  }
  return Math.min(...times);
};
const seek = Math.min(...seeks);
const native = nativeStill(endSeconds);
const nativePlay = native - nativeStill(0);
console.log(`seek to the end of INTRO (${endSeconds} s), the least of ${RUNS} and ${NATIVE_RUNS} runs: page ${seek.toFixed(1)} ms; ` +
  `native tnf preview --at ${native.toFixed(1)} ms for the whole process ` +
  `(${path.relative(process.cwd(), TNF)}), ${nativePlay.toFixed(1)} ms of it the play (less --at 0); ` +
  `page / native play ${(seek / nativePlay).toFixed(2)}`);

// CPU per second of real-time play at x1
await page.goto('about:blank');
await page.goto(studio.address + await linkFor(page, INTRO_SCRIPT, null));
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
console.log(`real-time play at x1 over ${wall.toFixed(1)} s: the page's main thread busy ${perSecond('TaskDuration')} ms ` +
  `per second of play, of which script (the engine's steps and the canvas updates) ${perSecond('ScriptDuration')} ms`);

await studio.close();
fs.rmSync(scratch, { recursive: true, force: true });
