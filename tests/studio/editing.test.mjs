// editing.test.mjs - the stage while the script is edited: a script with an
// error leaves the last version that compiled on the stage, said so over it,
// with directing off until it compiles again and plays; a script of many
// frames typed into shows what tnf preview --at shows.
//   node --test tests/studio/   (after make studio-page and a native tnf)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  watchedPage,
  INTRO_SCRIPT, scratch, startStudio, stopStudio, assertSamePixels, waitForState, stagePixels,
  previewStill, linkFor, manyFrames, typeScript,
} from './browser.mjs';

let studio;

before(async () => ({ studio } = await startStudio()));
after(() => stopStudio(studio));

async function newPage() {
  const page = await watchedPage(studio.context);
  return page;
}

const lineText = (page, n) => page.evaluate((k) => document.querySelectorAll('.cm-line')[k - 1].textContent.trim(), n);

async function retype(page, line, from, to) {
  await page.click(`.cm-line:nth-child(${line})`);
  await page.keyboard.press('End');
  for (let i = 0; i < from.length; i++) await page.keyboard.press('Backspace');
  await page.keyboard.type(to);
}

test('while the script has an error the stage shows the last version that compiled, undirected; fixed, it plays', async () => {
  const page = await newPage();
  await page.goto(studio.address + await linkFor(page, INTRO_SCRIPT, 0));
  await waitForState(page, 'paused');
  await page.click('#timeline li[data-frame="1"] button');
  await page.waitForFunction(() => document.querySelector('#timeline li.current')?.dataset.frame === '1');
  const frameOne = { at: 15, pose: 16 };  // its lines in INTRO's script
  const currentPose = () => page.evaluate(() => document.querySelector('#poses button.current')?.dataset.pose);
  assert.equal(await currentPose(), '7');
  const notice = page.locator('#stage-notice');
  assert.equal(await notice.isVisible(), false);

  // an error in the header, then its pose typed
  await retype(page, 4, '3', 'fast');
  await page.locator('#problems li.error').waitFor();
  await retype(page, frameOne.pose, '7', '2');
  await page.waitForFunction(() => document.querySelectorAll('.cm-line')[15].textContent.trim() === 'pose 2');
  await page.locator('#stage[data-script=behind]').waitFor();
  assert.match(await notice.textContent(), /last version that compiled/);
  assert.equal(await notice.isVisible(), true);
  assert.equal(await currentPose(), '7');
  assert.equal(await page.$eval('#poses button[data-pose="3"]', (b) => b.disabled), true);
  assert.equal(await page.$eval('#blink', (b) => b.disabled), true);
  // a drag of him changes nothing
  const box = await page.$eval('#stage', (c) => {
    const r = c.getBoundingClientRect();
    return { x: r.x, y: r.y, scale: r.width / c.width };
  });
  await page.mouse.move(box.x + 658 * box.scale, box.y + 137 * box.scale);
  await page.mouse.down();
  await page.mouse.move(box.x + 558 * box.scale, box.y + 187 * box.scale, { steps: 4 });
  await page.mouse.up();
  assert.equal(await lineText(page, frameOne.at), 'at 658 137');

  await retype(page, 4, 'fast', '3');
  await page.locator('#stage[data-script=current]').waitFor();
  await waitForState(page, 'playing');
  assert.equal(await notice.isVisible(), false);
  // from where it stood: frame 1, now in the pose typed, directed again
  await page.waitForFunction(() => document.querySelector('#poses button.current')?.dataset.pose === '2');
  assert.equal(await page.$eval('#timeline li.current', (item) => item.dataset.frame), '1');
  assert.equal(await page.$eval('#poses button[data-pose="3"]', (b) => b.disabled), false);
  await page.close();
});

test('a script refused, by the compiler or by the stage, plays once the stage can play it', async () => {
  const page = await newPage();
  const playable = 'design 320 200\nspeed 3\nframe\n  at 100 120\n  pose 3\n  seconds 9\n  text "Hi"\n';
  const cases = [
    // opened with an error: nothing has played
    { first: playable.replace('at 100 120', 'at 100'), refused: /error/ },
    // playing, then a toon the player refuses, then the script again
    { first: playable, then: playable.replace('speed 3', 'speed 3\nversion 7'), refused: /cannot play/ },
  ];
  for (const { first, then, refused } of cases) {
    await page.goto('about:blank');
    await page.goto(studio.address + await linkFor(page, first, null));
    if (then) {
      await waitForState(page, 'playing');
      await page.waitForFunction(() => document.getElementById('clock').textContent !== '0.0 s');
      await typeScript(page, then);
    }
    await page.locator('#stage[data-script=behind]').waitFor();
    await page.waitForFunction((pattern) => new RegExp(pattern).test(document.getElementById('status').textContent +
      document.getElementById('problems').textContent), refused.source);
    await typeScript(page, playable);
    await page.locator('#stage[data-script=current]').waitFor();
    await waitForState(page, 'playing');
    const clock = await page.textContent('#clock');
    await page.waitForFunction((before) => document.getElementById('clock').textContent !== before, clock);
    assert.equal(await page.$eval('#stage', (c) => c.width), 320);
    assert.equal(await page.isVisible('#stage-notice'), false);
  }
  await page.close();
});

// Types " Typed." at the end of the text on the editor's line (before its
// closing quote), and waits for the stage to stand paused with it.
async function typeIntoText(page, line) {
  await page.click(`.cm-line:nth-child(${line})`);
  await page.keyboard.press('End');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.type(' Typed.');
  await page.locator('#stage[data-script=current]').waitFor();
  await waitForState(page, 'paused');
}

test('a script of 1,000 frames typed into stands where it was paused, as tnf preview --at shows it', async () => {
  const page = await newPage();
  const script = manyFrames(1000);
  await page.goto(studio.address + await linkFor(page, script, 0));
  await waitForState(page, 'paused');
  await page.locator('#stage[data-frames=current]').waitFor({ timeout: 60000 });
  // paused at frame 40, some minutes in: the stage plays the typed toon
  // there again. The time line holds only the frames in its view: it is
  // scrolled on until frame 40 is among them.
  for (let tries = 0; tries < 200 && !await page.$('#timeline li[data-frame="40"]'); tries++)
    await page.$eval('#timeline-view', (v) => { v.scrollLeft += v.clientWidth / 2; });
  const fortieth = await page.$eval('#timeline li[data-frame="40"]', (item) => Number(item.dataset.talk));
  await page.click('#timeline li[data-frame="40"] button');
  await page.waitForFunction(() => document.querySelector('#timeline li.current')?.dataset.frame === '40');
  await typeIntoText(page, 24);  // frame 2's text
  const typed = path.join(scratch, 'typed.txt');
  fs.writeFileSync(typed, script.replace('"Frame 2 says hello, and then a little more."', '"Frame 2 says hello, and then a little more. Typed."'));
  const at = await page.evaluate(() => Number(new URLSearchParams(location.hash.slice(1)).get('t')));
  assert.ok(Math.abs(at * 1000 - fortieth) < 100, `paused at ${at} s, frame 40 stands at ${fortieth} ms`);
  assertSamePixels(await stagePixels(page), previewStill(typed, at), `at ${at} s`);
  await page.close();
});

test('without a worker the page compiles, surveys and plays a typed script on its own', async () => {
  const page = await newPage();
  await page.addInitScript(() => { delete window.Worker; });
  // paused while frame 1's bubble is up
  await page.goto(studio.address + await linkFor(page, INTRO_SCRIPT, 15));
  await waitForState(page, 'paused');
  await page.locator('#stage[data-frames=current]').waitFor();
  assert.equal(await page.locator('#timeline li').count(), 11);
  await typeIntoText(page, 19);  // frame 1's text
  // the script as the editor has it, saved with Ctrl+S
  const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Control+s')]);
  const typed = path.join(scratch, 'typed-here.txt');
  await download.saveAs(typed);
  assert.match(fs.readFileSync(typed, 'utf8'), /Typed\./);
  const at = await page.evaluate(() => Number(new URLSearchParams(location.hash.slice(1)).get('t')));
  assertSamePixels(await stagePixels(page), previewStill(typed, at), `at ${at} s`);
  await page.close();
});
