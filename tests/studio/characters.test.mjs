// characters.test.mjs - the stage's character choice in Debian's Chromium:
// Rivet, shipped with the page, and a pack the user opens draw as tnf
// preview --character draws them; a pack the library refuses shows its
// reason and leaves the character in use.
//   node --test tests/studio/characters.test.mjs   (after make studio-page and a native tnf)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import {
  watchedPage,
  INTRO_SCRIPT, PAGE_DIR, ROOT, TNF, scratch, startStudio, stopStudio, assertSamePixels, waitForState, stagePixels,
  previewStill, differences, linkFor,
} from './browser.mjs';

const RIVET = path.join(ROOT, 'characters/rivet.tch');

let studio;
let introFile;

before(async () => ({ studio, introFile } = await startStudio()));
after(() => stopStudio(studio));

// The pose palette's pictures, as data URLs.
function palette(page) {
  return page.$$eval('#poses canvas', (canvases) => canvases.map((c) => c.toDataURL()));
}

function chosen(page) {
  return page.$eval('input[name=character]:checked', (input) => input.value);
}

// A still of the play at seconds: from a link opened in the page's own tab,
// so the module and the character chosen stay.
async function standAt(page, seconds) {
  await page.evaluate((hash) => { location.hash = hash; }, await linkFor(page, INTRO_SCRIPT, seconds));
  await page.waitForFunction((t) => document.getElementById('clock').textContent === `${t.toFixed(1)} s` &&
    document.getElementById('stage').dataset.state === 'paused', seconds);
  return stagePixels(page);
}

test('Rivet and an opened pack draw as tnf preview --character; the palette shows the chosen poses', async () => {
  const page = await watchedPage(studio.context);
  const onDisk = `file://${path.join(PAGE_DIR, 'tumbo-studio.html')}`;
  for (const where of [studio.address, onDisk]) {
    await page.goto('about:blank');
    // chosen while the play runs: it goes on, with him
    await page.goto(where + await linkFor(page, INTRO_SCRIPT, null));
    await waitForState(page, 'playing');
    await page.locator('#poses canvas').first().waitFor();
    const tumboPoses = await palette(page);
    await page.check('input[name=character][value=rivet]');
    await page.waitForFunction(() => document.getElementById('stage').dataset.state === 'playing');
    const rivetPoses = await palette(page);
    assert.equal(rivetPoses.length, 8);
    assert.ok(rivetPoses.every((p, i) => p !== tumboPoses[i]), `${where}: the palette shows Rivet`);
    assert.equal(await page.textContent('#status'), '');
    // walking in, talking with the bubble
    for (const seconds of where === onDisk ? [5] : [1.2, 5]) {
      assertSamePixels(await standAt(page, seconds), previewStill(introFile, seconds, '--character', RIVET),
        `${where}: Rivet at ${seconds} s`);
    }
    await page.check('input[name=character][value=tumbo]');
    assert.deepEqual(await palette(page), tumboPoses, `${where}: the palette shows Tumbo again`);
    assertSamePixels(await standAt(page, 5), previewStill(introFile, 5), `${where}: Tumbo again`);
  }

  // the same pack opened by the user, paused where it stands
  await page.setInputFiles('#character-pack', RIVET);
  await page.waitForFunction(() => document.querySelector('input[name=character]:checked').value === 'pack');
  assert.equal(await page.$eval('#stage', (c) => c.dataset.state), 'paused');
  assertSamePixels(await stagePixels(page), previewStill(introFile, 5, '--character', RIVET), 'the opened pack');
  await page.close();
});

test('a pack the library refuses shows its reason, and the character in use stays', async () => {
  const page = await watchedPage(studio.context);
  await page.goto(studio.address + await linkFor(page, INTRO_SCRIPT, 5));
  await waitForState(page, 'paused');
  const rivet = fs.readFileSync(RIVET);
  const cases = [
    { name: 'short.tch', buffer: rivet.subarray(0, 1000) },
    { name: 'empty.tch', buffer: Buffer.alloc(0) },
    { name: 'toon.tch', buffer: fs.readFileSync(path.join(ROOT, 'host/resources/INTRO.tnf')) },
  ];
  for (const character of ['tumbo', 'rivet']) {
    await page.check(`input[name=character][value=${character}]`);
    const shown = await standAt(page, 5);
    const poses = await palette(page);
    for (const { name, buffer } of cases) {
      // the library's own words, as tnf preview has them for the same file
      fs.writeFileSync(path.join(scratch, name), buffer);
      let reason = null;
      try {
        execFileSync(TNF, ['preview', introFile, 'refused.png', '--at', '5', '--character', name],
          { cwd: scratch, stdio: ['ignore', 'pipe', 'pipe'] });
      } catch (error) {
        reason = error.stderr.toString().trim().replace(/^tnf: /, '');
      }
      assert.match(reason ?? '', /Character Pack Refused/, `${name}: tnf refuses it`);
      await page.setInputFiles('#character-pack', { name, mimeType: 'application/octet-stream', buffer });
      await page.waitForFunction(() => document.getElementById('status').textContent !== '');
      assert.equal(await page.textContent('#status'), reason, name);
      assert.equal(await chosen(page), character, name);
      assert.equal(await page.$eval('#stage', (c) => c.dataset.state), 'paused', name);
      assertSamePixels(await stagePixels(page), shown, `${character} stays after ${name}`);
      assert.deepEqual(await palette(page), poses, `${name}: the palette stays`);
      await page.evaluate(() => { document.getElementById('status').textContent = ''; });
    }
  }
  await page.close();
});
