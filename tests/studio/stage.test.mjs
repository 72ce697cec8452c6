// stage.test.mjs - the stage as the screen shows it, at each zoom and pixel
// ratio, against tnf preview's stills; its size chosen and from a link,
// against tnf preview --scale; the time line of a long play; the scrubber,
// the arrow keys, Space and undo wherever the focus is.
//   node --test tests/studio/   (after make studio-page and a native tnf)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  watchedPage,
  INTRO_SCRIPT, scratch, startStudio, stopStudio, openStudio, waitForState, stagePixels, previewStill,
  assertSamePixels, linkFor, readPng,
} from './browser.mjs';

let studio;
let introFile;

before(async () => ({ studio, introFile } = await startStudio()));
after(() => stopStudio(studio));

async function newPage(context = studio.context) {
  const page = await watchedPage(context);
  return page;
}

const address = () => new URLSearchParams(location.hash.slice(1)).get('t');

// The still scaled by a whole number: each of its pixels an n by n block.
function scaled(still, n) {
  const width = still.width * n, height = still.height * n;
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      still.rgba.copy(rgba, (y * width + x) * 4, (Math.floor(y / n) * still.width + Math.floor(x / n)) * 4,
        (Math.floor(y / n) * still.width + Math.floor(x / n)) * 4 + 4);
    }
  }
  return { width, height, rgba };
}

// The canvas's box as the screen shows it, in device pixels: cut from the
// whole screen, as the browser's own cut is of whole page pixels.
async function shownStage(page) {
  const { x, y, width, height, ratio } = await page.$eval('#stage', (c) => ({ ...c.getBoundingClientRect().toJSON(), ratio: devicePixelRatio }));
  const screen = readPng(await page.screenshot({ animations: 'disabled', caret: 'hide' }));
  const [left, top, w, h] = [x, y, width, height].map((v) => Math.round(v * ratio));
  const rgba = Buffer.alloc(w * h * 4);
  for (let row = 0; row < h; row++) {
    screen.rgba.copy(rgba, row * w * 4, ((top + row) * screen.width + left) * 4, ((top + row) * screen.width + left + w) * 4);
  }
  return { width: w, height: h, rgba };
}

// a small stage, his bubble up: letters show a dropped or doubled column
const SMALL = 'design 320 200\nspeed 5\nframe\n  at 160 150\n  pose 0\n  seconds 4\n  text "Good morning, watermelon!"\n';

// The script in a file, and a time he stands at his frame with his bubble up.
async function smallStage() {
  const file = path.join(scratch, 'small.txt');
  fs.writeFileSync(file, SMALL);
  const probe = await newPage();
  await probe.goto(studio.address + await linkFor(probe, SMALL, 0));
  await waitForState(probe, 'paused');
  const seconds = Number(await probe.$eval('#timeline li', (item) => item.dataset.stand)) / 1000 + 1.5;
  await probe.close();
  return { file, seconds };
}

test('at each whole zoom a stage pixel is an n by n block of screen pixels; below one it is marked smoothed', async () => {
  const script = SMALL;
  const { file, seconds } = await smallStage();
  // by default the stage is at the scale of the screen's pixel ratio: 1x a
  // canvas pixel to a screen pixel, the design size in the page's pixels
  const stills = { 1: previewStill(file, seconds), 2: previewStill(file, seconds, '--scale', '200') };
  const sharp = await openStudio({ deviceScaleFactor: 2, viewport: { width: 1900, height: 1100 } });
  const wide = await openStudio({ deviceScaleFactor: 1, viewport: { width: 1900, height: 1100 } });
  try {
    const cases = [[wide, 1, 1], [wide, 1, 2], [wide, 1, 3], [wide, 1, 0], [sharp, 2, 1], [sharp, 2, 2], [sharp, 2, 3], [sharp, 2, 0]];
    for (const [opened, ratio, zoom] of cases) {
      const what = `${ratio} device pixels a page pixel, zoom ${zoom || 'fit'}`;
      const page = await newPage(opened.context);
      await page.goto(opened.address + await linkFor(page, script, seconds));
      await waitForState(page, 'paused');
      await page.click(`input[name=zoom][value="${zoom}"]`);
      await page.waitForFunction((z) => !z || document.getElementById('stage').dataset.zoom === String(z), zoom);
      assert.equal(await page.$eval('#stage', (c) => c.dataset.scale), String(ratio * 100), what);
      const still = stills[ratio];
      const shown = await shownStage(page);
      const n = shown.width / still.width;
      assert.ok(Number.isInteger(n) && n >= 1 && (!zoom || n === zoom), `${what}: shown ${shown.width} wide`);
      assertSamePixels(shown, scaled(still, n), what);
      assert.equal(await page.textContent('#zoom-shown'), `${n}\u00D7`, what);
      // fitted, the next multiple would not fit
      if (!zoom) {
        const room = await page.$eval('#stage-frame', (f) => [f.clientWidth, f.clientHeight]);
        assert.ok((n + 1) * still.width / ratio > room[0] || (n + 1) * still.height / ratio > room[1], `${what}: ${n} in ${room}`);
      }
      // he is had where he is drawn
      const box = await page.$eval('#stage', (c) => c.getBoundingClientRect().toJSON());
      await page.mouse.move(box.x + 160 * n, box.y + 150 * n);
      await page.waitForFunction(() => document.getElementById('stage').classList.contains('draggable'));
      await page.close();
    }

    // a pane narrower than the stage: reduced and smoothed, and said so
    const page = await newPage();
    await page.setViewportSize({ width: 700, height: 700 });
    await page.goto(studio.address + await linkFor(page, INTRO_SCRIPT, 5));
    await waitForState(page, 'paused');
    assert.match(await page.textContent('#zoom-shown'), /^0\.\d\d\u00D7 \(smoothed\)$/);
    assert.equal(await page.$eval('#stage', (c) => getComputedStyle(c).imageRendering), 'auto');
    // a zoom past the pane scrolls in the stage's frame; the page does not
    await page.click('input[name=zoom][value="2"]');
    await page.waitForFunction(() => document.getElementById('zoom-shown').textContent === '2\u00D7');
    assert.ok(await page.$eval('#stage-frame', (f) => f.scrollWidth > f.clientWidth && f.scrollHeight > f.clientHeight));
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth));
    await page.close();
  } finally {
    await sharp.close();
    await wide.close();
  }
});

test('a size from the link and from the select is tnf preview --scale; kept in the link and the tab; a drag moves his point in the design; a toon too large at it plays smaller', async () => {
  const { file, seconds } = await smallStage();
  const page = await newPage();
  const chosen = (scale) => page.waitForFunction((p) => document.getElementById('stage').dataset.scale === p
    && document.getElementById('stage').dataset.state === 'paused', String(scale));
  const inAddress = (scale) => page.waitForFunction((p) => new URLSearchParams(location.hash.slice(1)).get('p') === p, String(scale));
  await page.goto(`${studio.address}${await linkFor(page, SMALL, seconds)}&p=200`);
  await chosen(200);
  assert.equal(await page.$eval('#size', (select) => select.value), '200');
  assertSamePixels(await stagePixels(page), previewStill(file, seconds, '--scale', '200'), 'the link\'s 200 %');

  await page.selectOption('#size', '150');
  await chosen(150);
  await inAddress(150);
  assertSamePixels(await stagePixels(page), previewStill(file, seconds, '--scale', '150'), 'the select\'s 150 %');
  await page.reload();
  await chosen(150);

  // the screen's own, at a pixel ratio of 1: the stage as it always was
  await page.selectOption('#size', '0');
  await chosen(100);
  await inAddress(0);
  assertSamePixels(await stagePixels(page), previewStill(file, seconds), 'the screen\'s 100 %');

  // at 150 % again, grabbed at his point and moved 60 of the stage's pixels
  // right, 30 up: two thirds of that in the design
  await page.selectOption('#size', '150');
  await chosen(150);
  const box = await page.$eval('#stage', (c) => {
    const r = c.getBoundingClientRect();
    return { x: r.x, y: r.y, scale: r.width / c.width };
  });
  const grab = { x: box.x + 240 * box.scale, y: box.y + 225 * box.scale };
  await page.mouse.move(grab.x, grab.y);
  await page.mouse.down();
  await page.mouse.move(grab.x + 60 * box.scale, grab.y - 30 * box.scale, { steps: 6 });
  await page.mouse.up();
  await page.waitForFunction(() => !/at 160 150/.test(document.querySelectorAll('.cm-line')[3].textContent));
  const [x, y] = (await page.evaluate(() => document.querySelectorAll('.cm-line')[3].textContent.trim())).split(' ').slice(1).map(Number);
  assert.ok(Math.abs(x - 200) <= 1 && Math.abs(y - 130) <= 1, `at ${x} ${y}`);

  // a toon too large at the size chosen plays at the largest size it fits
  const large = 'design 2000 1000\nspeed 5\nframe\n  at 1000 500\n  pose 0\n  seconds 1\n';
  await page.goto(`${studio.address}${await linkFor(page, large, 0)}&p=300`);
  await chosen(200);
  assert.deepEqual(await page.$eval('#stage', (c) => [c.width, c.height]), [4000, 2000]);
  await page.close();
});

test('a time line of 2,000 frames scrolls and zooms on its own, its numbers whole, the stage in view', async () => {
  const frames = Array.from({ length: 2000 }, (_, i) => `frame\n  at 160 150\n  pose ${i % 8}\n  seconds 1\n`);
  const script = `design 320 200\nspeed 5\n${frames.join('')}`;
  const page = await newPage();
  await page.goto(studio.address + await linkFor(page, script, 1500.5));
  await waitForState(page, 'paused');
  await page.locator('#stage[data-frames=current]').waitFor({ timeout: 60000 });
  const inView = (selector) => page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight && r.right <= innerWidth && r.width > 0;
  });
  const numbersWhole = () => page.$$eval('#timeline li button', (buttons) =>
    buttons.filter((b) => b.scrollWidth > b.clientWidth || b.textContent === '').map((b) => b.textContent));
  for (const selector of ['#stage', '#poses', '#scrubber']) assert.ok(await inView(selector), selector);
  assert.ok(await page.$eval('#timeline-view', (v) => v.scrollWidth > v.clientWidth));
  assert.deepEqual(await numbersWhole(), []);
  // the frame the play is at is in the strip's view
  const current = await page.$eval('#timeline li.current', (item) => {
    const r = item.getBoundingClientRect(), v = item.closest('#timeline-view').getBoundingClientRect();
    return { frame: Number(item.dataset.frame), seen: r.left >= v.left && r.right <= v.right };
  });
  assert.ok(current.frame > 500 && current.seen, JSON.stringify(current));

  // at the far end, the last frames of the play's first hour; zoomed in,
  // wider frames
  await page.$eval('#timeline-view', (v) => { v.scrollLeft = v.scrollWidth; });
  await page.waitForFunction(() => Number(document.querySelector('#timeline li:last-child')?.dataset.frame) > 1900);
  assert.deepEqual(await numbersWhole(), []);
  const last = await page.$eval('#timeline li:nth-last-child(2)', (item) => item.dataset.frame);
  const width = () => page.$eval(`#timeline li[data-frame="${last}"]`, (item) => item.getBoundingClientRect().width);
  const narrow = await width();
  await page.click('#timeline-in');
  await page.$eval('#timeline-view', (v) => { v.scrollLeft = v.scrollWidth; });
  await page.locator(`#timeline li[data-frame="${last}"]`).waitFor();
  assert.ok(await width() > narrow, `${await width()} after ${narrow}`);
  const box = await page.$eval('#timeline-view', (v) => v.getBoundingClientRect().toJSON());
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.keyboard.down('Control');
  await page.mouse.wheel(0, 600);
  await page.keyboard.up('Control');
  await page.waitForFunction(() => document.getElementById('timeline-out').disabled);
  for (const selector of ['#stage', '#poses']) assert.ok(await inView(selector), selector);
  await page.close();
});

test('the scrubber and the arrow keys move the time, paused; a frame clicked shows his bubble, in the link', async () => {
  const page = await newPage();
  await page.goto(studio.address + await linkFor(page, INTRO_SCRIPT, null));
  await waitForState(page, 'playing');
  const frames = await page.$$eval('#timeline li', (items) => items.map((item) => Number(item.dataset.talk)));
  const length = Number(await page.$eval('#scrubber', (s) => s.max));
  assert.ok(length > frames[10], `${length}`);

  // dragged to a third of the way along
  const box = await page.$eval('#scrubber', (s) => s.getBoundingClientRect().toJSON());
  await page.mouse.move(box.x + 8, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 3, box.y + box.height / 2, { steps: 5 });
  await page.mouse.up();
  await waitForState(page, 'paused');
  const dragged = Number(await page.$eval('#scrubber', (s) => s.value));
  assert.ok(Math.abs(dragged - length / 3) < length / 10, `at ${dragged} of ${length}`);
  await page.waitForFunction((t) => new URLSearchParams(location.hash.slice(1)).get('t') === String(t), dragged / 1000);
  assertSamePixels(await stagePixels(page), previewStill(introFile, dragged / 1000), 'dragged');

  // the arrows, with the focus on the page and on the scrubber
  const steps = [
    ['#bar h1', 'ArrowRight', dragged + 100], ['#bar h1', 'ArrowRight', dragged + 200], ['#scrubber', 'ArrowLeft', dragged + 100],
    ['#bar h1', 'Shift+ArrowRight', frames.find((t) => t > dragged + 100)],
    ['#scrubber', 'Control+ArrowLeft', frames.findLast((t) => t < frames.find((u) => u > dragged + 100))],
  ];
  for (const [where, key, time] of steps) {
    await page.focus(where);
    await page.keyboard.press(key);
    await page.waitForFunction((t) => new URLSearchParams(location.hash.slice(1)).get('t') === String(t), time / 1000);
    assert.equal(await page.$eval('#stage', (c) => c.dataset.state), 'paused', key);
  }
  assertSamePixels(await stagePixels(page), previewStill(introFile, steps.at(-1)[2] / 1000), 'stepped');

  // frame 3 clicked, its link copied and opened: he stands and says frame 3's text
  await page.click('#timeline li[data-frame="3"] button');
  await page.waitForFunction((t) => new URLSearchParams(location.hash.slice(1)).get('t') === String(t), frames[3] / 1000);
  await page.click('#share');
  await page.waitForFunction(() => document.getElementById('status').textContent !== '');
  const link = await page.evaluate(() => location.href);
  const clicked = await stagePixels(page);
  const opened = await newPage();
  await opened.goto(link);
  await waitForState(opened, 'paused');
  assertSamePixels(await stagePixels(opened), clicked, 'the link');
  assertSamePixels(clicked, previewStill(introFile, frames[3] / 1000), 'frame 3');
  const unsaid = path.join(scratch, 'unsaid.txt');
  fs.writeFileSync(unsaid, INTRO_SCRIPT.replace('text "and then sent me into the world to gather fame and fortune!!"', ''));
  const silent = previewStill(unsaid, frames[3] / 1000);
  assert.ok(clicked.rgba.compare(silent.rgba) !== 0, 'frame 3\'s bubble is up');
  await opened.close();
  await page.close();
});

test('Space plays and pauses after a toolbar button is pressed; undo and redo work outside the editor', async () => {
  const page = await newPage();
  await page.goto(studio.address + await linkFor(page, INTRO_SCRIPT, 5));
  await waitForState(page, 'paused');
  // the focus left on a button, a radio button, the scrubber: Space is the
  // play's, each from the state the one before left
  for (const [press, after] of [['#continue', 'playing'], ['#pause', 'paused'], ['input[name=speed][value="2"]', 'paused'],
    ['#scrubber', 'paused']]) {
    await page.click(press);
    await waitForState(page, after);
    await page.keyboard.press('Space');
    await waitForState(page, after === 'playing' ? 'paused' : 'playing');
    await page.keyboard.press('Space');
    await waitForState(page, after);
  }
  assert.ok(await page.isChecked('input[name=speed][value="2"]'));

  // a pose set from the palette, undone and redone with the focus on its button
  const poseLine = () => page.evaluate(() => document.querySelectorAll('.cm-line')[8].textContent.trim());
  assert.equal(await poseLine(), 'pose 3');
  await page.click('#timeline li[data-frame="0"] button');
  await page.click('#poses button[data-pose="5"]');
  await page.waitForFunction(() => document.querySelectorAll('.cm-line')[8].textContent.trim() === 'pose 5');
  for (const [key, pose] of [['Control+z', 'pose 3'], ['Control+Shift+z', 'pose 5'], ['Control+z', 'pose 3'], ['Control+y', 'pose 5']]) {
    await page.keyboard.press(key);
    await page.waitForFunction((p) => document.querySelectorAll('.cm-line')[8].textContent.trim() === p, pose);
  }
  assert.equal(await page.evaluate(() => document.activeElement.dataset.pose), '5');
  await page.close();
});

test('over him while he walks, the cursor says he can be dragged once he stands', async () => {
  const script = 'design 400 300\nspeed 1\nframe\n  at 60 150\n  pose 0\n  seconds 1\nframe\n  at 340 150\n  pose 0\n  seconds 1\n';
  const page = await newPage();
  await page.goto(studio.address + await linkFor(page, script, 0));
  await waitForState(page, 'paused');
  const [first, second] = await page.$$eval('#timeline li', (items) => items.map((item) => ({
    start: Number(item.dataset.start), stand: Number(item.dataset.stand),
  })));
  // along his line across the stage, what the cursor says
  const sweep = async () => {
    const box = await page.$eval('#stage', (c) => c.getBoundingClientRect().toJSON());
    const said = new Set();
    for (let x = 0; x <= 400; x += 8) {
      await page.mouse.move(box.x + x * box.width / 400, box.y + 150 * box.height / 300);
      said.add(await page.$eval('#stage', (c) => `${c.className} ${c.title}`.trim()));
    }
    return [...said].sort();
  };
  await page.click('#timeline li[data-index="0"] button');
  await page.waitForFunction(() => document.getElementById('stage').dataset.state === 'paused');
  assert.deepEqual(await sweep(), ['', 'draggable']);
  await page.goto('about:blank');
  await page.goto(studio.address + await linkFor(page, script, (second.start + second.stand) / 2000));
  await waitForState(page, 'paused');
  assert.ok(second.stand > second.start && first.stand >= first.start);
  assert.deepEqual(await sweep(), ['', 'walking He can be dragged once he stands']);
  await page.close();
});
