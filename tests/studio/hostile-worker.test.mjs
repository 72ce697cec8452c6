// hostile-worker.test.mjs - the studio when its worker fails once it has
// started, in Debian's Chromium: the page compiles on its own from then on.
//   node --test tests/studio/hostile-worker.test.mjs   (after make studio-page and a native tnf)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { watchedPage, startStudio, stopStudio, waitForState, linkFor } from './browser.mjs';

let studio;

before(async () => ({ studio } = await startStudio()));
after(() => stopStudio(studio));

const script = 'title "failing"\ndesign 400 300\nspeed 5\nframe\n  at 200 150\n  pose 3\n  seconds 2\n  text "Hello."\n';

test('a worker that fails in the middle of a compile leaves the page compiling on its own', async () => {
  const page = await watchedPage(studio.context);
  // the second script sent makes the worker throw, as a module out of
  // memory would, and goes unanswered
  await page.addInitScript(() => {
    const send = Worker.prototype.postMessage;
    let compiles = 0;
    Worker.prototype.postMessage = function (data, ...rest) {
      if (data?.kind === 'compile' && ++compiles === 2) return send.call(this, { kind: 'survey', id: -1, toon: null });
      return send.call(this, data, ...rest);
    };
  });
  await page.goto(studio.address + await linkFor(page, script, null));
  await waitForState(page, 'playing', 'stopped');
  await page.click('.cm-line:nth-child(3)');
  await page.keyboard.press('End');
  await page.keyboard.type('x');
  await page.locator('#problems li.error').waitFor({ timeout: 10000 });
  await page.keyboard.press('Backspace');
  await page.locator('#problems li.error').waitFor({ state: 'detached', timeout: 10000 });
  await page.locator('#stage[data-script=current]').waitFor({ timeout: 10000 });
  await waitForState(page, 'playing', 'stopped');
  await page.close();
});
