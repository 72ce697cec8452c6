// hostile-address.test.mjs - the studio given what a person, another page
// of the site or an old version of it leaves in the address and in the
// browser's storage, in Debian's Chromium: links with values the page does
// not offer or a time far into a long play, works kept with times, zooms
// and sizes it cannot show, and a reload that comes before the address has
// caught up with the typing.
//   node --test tests/studio/hostile-address.test.mjs   (after make studio-page and a native tnf)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { watchedPage, forgetEverything, startStudio, stopStudio, waitForState, linkFor, manyFrames } from './browser.mjs';

let studio;

before(async () => ({ studio } = await startStudio()));
after(() => stopStudio(studio));

async function newPage() {
  const page = await watchedPage(studio.context);
  return page;
}


function toon(title, text) {
  return `title "${title}"\ndesign 400 300\nspeed 5\nframe\n  at 200 150\n  pose 3\n  seconds 2\n  text "${text}"\n`;
}

const chosenZoom = (page) => page.$eval('input[name=zoom]:checked', (input) => input.value);

test('a link with a zoom or a size the stage does not offer opens fitted at the screen\'s size, and so does a kept work with one', async () => {
  const page = await forgetEverything(studio);
  for (const zoom of ['5', '99']) {
    await page.goto(`${studio.address}${await linkFor(page, toon('zoomed', `At ${zoom}.`), null)}&z=${zoom}&p=1${zoom}`);
    await waitForState(page, 'playing', 'stopped');
    assert.equal(await chosenZoom(page), '0', `&z=${zoom}`);
    assert.equal(await page.$eval('#size', (select) => select.value), '0', `&p=1${zoom}`);
    assert.ok(Number(await page.$eval('#stage', (c) => c.dataset.zoom)) <= 4, `&z=${zoom}: the stage's zoom`);
  }
  await page.goto(`${studio.address}studio.css`);
  await page.evaluate((script) => {
    localStorage.clear();
    localStorage.setItem('tumbo-studio-work:kept', JSON.stringify({ script, saved: Date.now(), look: { zoom: 50, scale: 175 } }));
  }, toon('kept zoomed', 'At 50.'));
  await page.goto(studio.address);
  await waitForState(page, 'playing', 'stopped');
  assert.equal(await chosenZoom(page), '0', 'a kept zoom of 50');
  assert.equal(await page.$eval('#size', (select) => select.value), '0', 'a kept size of 175');
  await page.close();
});

test('works kept at times no date holds are listed among the recent scripts, as the oldest', async () => {
  const page = await forgetEverything(studio);
  await page.evaluate((scripts) => {
    const times = [1e300, -1e20, 'never', Date.now()];
    scripts.forEach((script, i) =>
      localStorage.setItem(`tumbo-studio-work:w${i}`, JSON.stringify({ script, saved: times[i], look: {} })));
  }, ['far future', 'far past', 'no time', 'today'].map((title) => toon(title, 'Kept.')));
  await page.goto(studio.address);
  await waitForState(page, 'playing', 'stopped');
  assert.match(await page.textContent('.cm-content'), /title "today"/, 'the bare address opens the newest work');
  await page.click('#recent summary');
  const titles = await page.$$eval('#recent-list button .title', (spans) => spans.map((s) => s.textContent));
  assert.deepEqual(titles.sort(), ['far future', 'far past', 'no time']);
  await page.close();
});

test('a reload straight after typing opens what was typed, and the address catches up', async () => {
  const page = await forgetEverything(studio);
  const script = toon('reloaded', 'Before the reload.');
  await page.goto(studio.address + await linkFor(page, script, null));
  await waitForState(page, 'playing', 'stopped');
  await page.click('.cm-content');
  await page.keyboard.press('Control+End');
  await page.keyboard.type('# typed');
  await page.reload();
  await waitForState(page, 'playing', 'stopped');
  assert.match(await page.textContent('.cm-content'), /# typed$/);
  const typed = `${script}# typed`;
  await page.waitForFunction(async (wanted) => {
    const code = new URLSearchParams(location.hash.slice(1)).get('s').replace(/-/g, '+').replace(/_/g, '/');
    const bytes = Uint8Array.from(atob(code), (c) => c.charCodeAt(0));
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    return await new Response(stream).text() === wanted;
  }, typed, { timeout: 5000 });
  await page.close();
});

test('a link pasted while the page is still loading is the one that opens, where its time says', async () => {
  const page = await forgetEverything(studio);
  const first = await linkFor(page, toon('first', 'Opened.'), null);
  const pasted = await linkFor(page, toon('pasted', 'Pasted over it.'), 1);
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.route('**/tumbo.wasm', async (route) => {
    await held;
    await route.continue();
  });
  await page.goto(studio.address + first);
  await page.waitForSelector('.cm-content');
  await page.evaluate((hash) => { location.hash = hash; }, pasted);
  await page.waitForFunction(() => /title "pasted"/.test(document.querySelector('.cm-content').innerText));
  release();
  await waitForState(page, 'paused');
  assert.equal(await page.textContent('#clock'), '1.0 s');
  assert.match(await page.textContent('.cm-content'), /title "pasted"/);
  await page.close();
});

test('a link far into a long play stands there without holding the page while the play gets there', async () => {
  const page = await forgetEverything(studio);
  // the page's frames, as it draws them
  await page.addInitScript(() => {
    window.painted = [];
    const paint = () => {
      window.painted.push(performance.now());
      requestAnimationFrame(paint);
    };
    requestAnimationFrame(paint);
  });
  await page.goto(studio.address + await linkFor(page, manyFrames(2000), 86400));
  await waitForState(page, 'paused');
  const { seek, painted } = await page.evaluate(() => {
    const { startTime, duration } = performance.getEntriesByName('tumbo-seek').at(-1);
    return { seek: { from: startTime, to: startTime + duration }, painted: window.painted };
  });
  assert.ok(painted.some((at) => at > seek.from && at < seek.to),
    `no frame drawn in the ${Math.round(seek.to - seek.from)} ms the play took to get to the link's time`);
  await page.close();
});
