// hostile-direct.test.mjs - directing him straight after an edit, before
// the stage has the edited script, in Debian's Chromium: the frame he
// stands at on the stage is not yet the same frame of the text.
//   node --test tests/studio/hostile-direct.test.mjs   (after make studio-page and a native tnf)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { watchedPage, startStudio, stopStudio, waitForState, linkFor } from './browser.mjs';

let studio;

before(async () => ({ studio } = await startStudio()));
after(() => stopStudio(studio));

const script = 'title "drag"\ndesign 400 300\nspeed 5\nframe\n  at 100 150\n  pose 3\n  seconds 2\n'
  + 'frame\n  at 300 150\n  pose 3\n  seconds 2\n';

test('a drag straight after a frame is typed in before his moves no other frame', async () => {
  const page = await watchedPage(studio.context);
  await page.goto(studio.address + await linkFor(page, script, null));
  await page.locator('#stage[data-frames=current]').waitFor();
  await page.click('#timeline li[data-frame="1"] button');
  await waitForState(page, 'paused');
  const box = await page.$eval('#stage', (c) => {
    const r = c.getBoundingClientRect();
    return { x: r.x, y: r.y, scale: r.width / c.width };
  });
  await page.click('.cm-line:nth-child(3)');
  await page.keyboard.press('End');
  await page.keyboard.insertText('\nframe\n  at 200 50\n  pose 1\n  seconds 1');
  // he stands at 300 150, the stage's frame 1, the text's frame 2 now
  await page.mouse.move(box.x + 300 * box.scale, box.y + 150 * box.scale);
  await page.mouse.down();
  await page.mouse.move(box.x + 320 * box.scale, box.y + 200 * box.scale, { steps: 2 });
  await page.mouse.up();
  await page.locator('#stage[data-script=current]').waitFor();
  const points = await page.$$eval('.cm-line', (lines) => lines.map((l) => l.textContent.trim()).filter((t) => t.startsWith('at ')));
  assert.deepEqual(points.slice(0, 2), ['at 200 50', 'at 100 150']);
  await page.close();
});
