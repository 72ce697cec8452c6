// hostile-scale.test.mjs - the stage's size changed under a person's hands,
// in Debian's Chromium: the Size select changed while he is being dragged
// and while a script is being compiled, and a link of the tab's own script
// at another size opened in the tab, while a link's time is sought and
// while he plays.
//   node --test tests/studio/hostile-scale.test.mjs   (after make studio-page and a native tnf)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { watchedPage, startStudio, stopStudio, linkFor, manyFrames } from './browser.mjs';

let studio;

before(async () => ({ studio } = await startStudio()));
after(() => stopStudio(studio));

const STANDING = 'design 320 200\nspeed 5\nframe\n  at 160 150\n  pose 0\n  seconds 4\n';

// The stage's box on the page and the page pixels to one of its own.
const stageBox = (page) => page.$eval('#stage', (c) => {
  const r = c.getBoundingClientRect();
  return { x: r.x, y: r.y, scale: r.width / c.width };
});

const shownAt = (page) => page.evaluate(() => document.querySelectorAll('.cm-line')[3].textContent.trim());

test('a size chosen while he is dragged: his point moves as far in the design as the pointer went', async () => {
  const page = await watchedPage(studio.context);
  const paused = (scale) => page.waitForFunction((p) => document.getElementById('stage').dataset.scale === p
    && document.getElementById('stage').dataset.state === 'paused', String(scale));
  await page.goto(`${studio.address}${await linkFor(page, STANDING, 3.5)}&z=1&p=100`);
  await paused(100);
  let box = await stageBox(page);
  // grabbed at his point, 20 of the design's units right at 100 %
  const grab = { x: box.x + 160 * box.scale, y: box.y + 140 * box.scale };
  await page.mouse.move(grab.x, grab.y);
  await page.mouse.down();
  await page.mouse.move(grab.x + 20 * box.scale, grab.y, { steps: 4 });
  await page.selectOption('#size', '200');
  await paused(200);
  // the same pointer 20 more of the design's units right, now at 200 %
  box = await stageBox(page);
  const from = { x: box.x + (160 + 20) * 2 * box.scale, y: box.y + 140 * 2 * box.scale };
  await page.mouse.move(from.x, from.y, { steps: 2 });
  await page.mouse.move(from.x + 20 * 2 * box.scale, from.y, { steps: 4 });
  await page.mouse.up();
  await page.waitForFunction(() => !/at 160 150/.test(document.querySelectorAll('.cm-line')[3].textContent));
  const [x, y] = (await shownAt(page)).split(' ').slice(1).map(Number);
  assert.ok(Math.abs(x - 200) <= 1 && y === 150, `at ${x} ${y}`);
  await page.close();
});

test('a size chosen while a script is compiling: the time line gets the frames of the new toon', async () => {
  const page = await watchedPage(studio.context);
  // the size changes the moment the next script goes to be compiled
  await page.addInitScript(() => {
    const send = Worker.prototype.postMessage;
    Worker.prototype.postMessage = function (message, ...rest) {
      send.call(this, message, ...rest);
      if (message?.kind === 'compile' && window.sizeOnCompile) {
        const size = document.getElementById('size');
        size.value = window.sizeOnCompile;
        window.sizeOnCompile = null;
        queueMicrotask(() => size.dispatchEvent(new Event('change')));
      }
    };
  });
  await page.goto(`${studio.address}${await linkFor(page, STANDING, 1)}&p=100`);
  await page.locator('#stage[data-state=paused][data-frames=current]').waitFor();
  await page.evaluate(() => { window.sizeOnCompile = '150'; });
  await page.click('.cm-content');
  await page.keyboard.press('Control+End');
  // frames enough that the survey of the new toon goes in slices
  const more = Array.from({ length: 40 }, (_, i) => `frame\n  at ${60 + i * 5} 150\n  pose ${i % 8}\n  seconds 1\n  text "Frame ${i} says hello."\n`);
  await page.keyboard.insertText(more.join(''));
  await page.waitForFunction(() => window.sizeOnCompile === null);
  await page.locator('#stage[data-scale="150"][data-frames=current]').waitFor();
  // the play's length is the new toon's: 41 frames of a second and more
  assert.ok(Number(await page.$eval('#scrubber', (s) => s.max)) > 41000);
  await page.close();
});

test('a link of the tab\'s own script at another size, opened anew in the tab, is at the link\'s size; a reload keeps the tab\'s', async () => {
  const page = await watchedPage(studio.context);
  const sized = async (scale) => {
    await page.waitForFunction((p) => document.getElementById('stage').dataset.scale === p
      && document.getElementById('stage').dataset.state === 'paused', String(scale));
    assert.equal(await page.$eval('#size', (select) => select.value), String(scale));
  };
  const link = await linkFor(page, STANDING, 1);
  await page.goto(`${studio.address}${link}&p=200`);
  await sized(200);
  await page.goto(`${studio.address}studio.css`);
  await page.goto(`${studio.address}${link}&p=150`);
  await sized(150);
  await page.selectOption('#size', '250');
  await page.waitForFunction(() => /&p=250/.test(location.hash));
  await page.reload();
  await sized(250);
  await page.close();
});

test('a size chosen while the play is sought to a link\'s time far into it: it stands paused there', async () => {
  const page = await watchedPage(studio.context);
  await page.goto(`${studio.address}${await linkFor(page, manyFrames(300), 800.25)}&p=100`);
  // chosen once the toon is on the stage and before the seek to the time is over
  await page.waitForFunction(() => {
    if (!document.getElementById('stage').dataset.frames || performance.getEntriesByName('tumbo-seek').length) return false;
    const size = document.getElementById('size');
    size.value = '200';
    size.dispatchEvent(new Event('change'));
    return true;
  });
  await page.waitForFunction(() => document.getElementById('stage').dataset.scale === '200'
    && document.getElementById('stage').dataset.state === 'paused', null, { timeout: 60000 });
  assert.equal(await page.$eval('#clock', (clock) => clock.textContent), '800.3 s');
  await page.close();
});

test('a size chosen as he plays in the first second of the play: the play goes on', async () => {
  const page = await watchedPage(studio.context);
  await page.goto(`${studio.address}${await linkFor(page, STANDING, 0.5)}&p=100`);
  await page.locator('#stage[data-state=paused][data-frames=current]').waitFor();
  await page.click('#continue');
  await page.selectOption('#size', '150');
  await page.waitForFunction(() => document.getElementById('stage').dataset.scale === '150');
  await page.waitForFunction(() => Number.parseFloat(document.getElementById('clock').textContent) >= 2, null, { timeout: 10000 });
  await page.close();
});
