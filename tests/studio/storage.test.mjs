// storage.test.mjs - the work the studio keeps, in Debian's Chromium: each
// tab its own, a link opened over a work leaving it among the recent
// scripts, a script the browser cannot keep said at once, the character,
// the background and the zoom in the link and in what the tab keeps, and
// the downloads named after the toon's title. Two pages of the test's one
// browser are two tabs of one person's browser.
//   node --test tests/studio/storage.test.mjs   (after make studio-page and a native tnf)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { watchedPage, forgetEverything, ROOT, startStudio, stopStudio, waitForState, stagePixels, linkFor, typeScript, pictureFiles } from './browser.mjs';

let studio;

before(async () => ({ studio } = await startStudio()));
after(() => stopStudio(studio));

async function newPage() {
  const page = await watchedPage(studio.context);
  return page;
}

// Each test starts from a browser that keeps nothing of the page.
async function forgetAll() {
  await (await forgetEverything(studio)).close();
}

function toon(title, text) {
  return `title "${title}"\ndesign 400 300\nspeed 5\nframe\n  at 200 150\n  pose 3\n  seconds 2\n  text "${text}"\n`;
}

async function editorText(page) {
  return page.evaluate(() => document.querySelector('.cm-content').innerText.replace(/\n+$/, ''));
}

async function assertEditorShows(page, script, what) {
  const wanted = script.replace(/\n+$/, '');
  await page.waitForFunction((text) => document.querySelector('.cm-content').innerText.replace(/\n+$/, '') === text, wanted,
    { timeout: 5000 }).catch(() => {});
  assert.equal(await editorText(page), wanted, what);
}

async function open(page, where) {
  await page.goto(where);
  await waitForState(page, 'playing', 'paused', 'stopped');
}

// The titles the Recent control lists, newest first.
async function recentTitles(page) {
  await page.click('#recent summary');
  const titles = await page.$$eval('#recent-list button .title', (spans) => spans.map((s) => s.textContent));
  await page.click('#recent summary');
  return titles;
}

async function restoreRecent(page, title) {
  await page.click('#recent summary');
  await page.locator('#recent-list button', { has: page.locator('.title', { hasText: title }) }).click();
}

// Fills the page's storage, as other pages of its site would, to within a
// little of the quota.
async function fillStorage(page) {
  await page.evaluate(() => {
    let n = 0;
    for (let size = 1 << 20; size >= 256;) {
      try {
        localStorage.setItem(`others-${n++}`, 'x'.repeat(size));
      } catch {
        size >>= 1;
      }
    }
  });
}

function pixel(shot, x, y) {
  const at = (y * shot.width + x) * 4;
  return [shot.rgba[at], shot.rgba[at + 1], shot.rgba[at + 2]];
}

function addressLook(page) {
  return page.evaluate(() => {
    const fields = new URLSearchParams(location.hash.slice(1));
    return { c: fields.get('c'), b: fields.get('b'), z: fields.get('z') };
  });
}

async function shownLook(page) {
  return page.evaluate(() => ({
    character: document.querySelector('input[name=character]:checked').value,
    background: document.querySelector('input[name=background]:checked').value,
    colour: document.getElementById('background-colour').value,
  }));
}

test('two tabs and a link pasted into one lose nothing: the bare address opens the newest, Recent the rest', async () => {
  await forgetAll();
  const first = toon('first', 'Typed in the first tab.');
  const shared = toon('shared', 'Sent as a link.');
  const second = toon('second', 'The link, touched in the second tab.');
  const a = await newPage();
  await open(a, studio.address);
  await typeScript(a, first);
  const b = await newPage();
  await open(b, studio.address + await linkFor(b, shared, null));
  await typeScript(b, second);
  await a.close();
  await b.close();

  const c = await newPage();
  await open(c, studio.address);
  await assertEditorShows(c, second, 'the bare address');
  assert.deepEqual(await recentTitles(c), ['first']);
  await restoreRecent(c, 'first');
  await assertEditorShows(c, first, 'restored');
  await c.click('.cm-content');
  await c.keyboard.press('Control+z');
  await assertEditorShows(c, second, 'the restore undone');
  const mine = toon('mine', 'Typed before a link was pasted.');
  await typeScript(c, mine);

  // a link pasted into the tab's own address bar
  await c.goto(studio.address + await linkFor(c, shared, null));
  await c.waitForFunction(() => /Sent as a link/.test(document.querySelector('.cm-content').innerText));
  assert.deepEqual(await recentTitles(c), ['mine', 'second', 'first']);
  await c.reload();
  await waitForState(c, 'playing', 'paused', 'stopped');
  await assertEditorShows(c, shared, 'the tab reloaded');
  await c.close();
});

test('the one script kept for every tab before tabs kept their own opens at the bare address, and stays among the recent', async () => {
  await forgetAll();
  const before = toon('from before', 'Kept in the one slot of old.');
  const page = await newPage();
  await page.goto(`${studio.address}studio.css`);
  await page.evaluate((script) => localStorage.setItem('tumbo-studio-script', script), before);
  await open(page, studio.address);
  await assertEditorShows(page, before, 'the bare address');
  await page.evaluate(async (hash) => { location.hash = hash; }, await linkFor(page, toon('a link', 'Opened over it.'), null));
  await page.waitForFunction(() => /Opened over it/.test(document.querySelector('.cm-content').innerText));
  assert.deepEqual(await recentTitles(page), ['from before']);
  await page.close();
});

test('a duplicated tab takes a slot of its own, told by a lock or by the tab that holds its id', async () => {
  for (const locks of [true, false]) {
    await forgetAll();
    const origin = toon('origin', 'The tab that was duplicated.');
    const copy = toon('copy', 'Typed in the duplicate.');
    const withoutLocks = () => Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined });
    const a = await newPage();
    if (!locks) await a.addInitScript(withoutLocks);
    await open(a, studio.address);
    await typeScript(a, origin);
    await a.waitForFunction(() => /#s=/.test(location.hash));
    // a duplicate starts with its origin's address and a copy of its sessionStorage
    const tab = await a.evaluate(() => Object.entries(sessionStorage));
    const d = await newPage();
    if (!locks) await d.addInitScript(withoutLocks);
    await d.addInitScript((entries) => {
      if (!sessionStorage.length) for (const [key, value] of entries) sessionStorage.setItem(key, value);
    }, tab);
    await open(d, a.url());
    await assertEditorShows(d, origin, 'the duplicate');
    await typeScript(d, copy);
    await d.close();
    await a.close();

    const e = await newPage();
    await open(e, studio.address);
    await assertEditorShows(e, copy, `the bare address, ${locks ? 'with' : 'without'} locks`);
    assert.deepEqual(await recentTitles(e), ['origin'], `${locks ? 'with' : 'without'} locks`);
    await e.close();
  }
});

test('the recent scripts are the newest twelve, and a live tab\'s work however old', async () => {
  // without locks a live tab's work counts among the twelve, and the tab
  // writes it again once another tab has taken it away
  for (const locks of [true, false]) {
    await forgetAll();
    const pages = [];
    const tab = async () => {
      const page = await newPage();
      if (!locks) await page.addInitScript(() => Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined }));
      pages.push(page);
      return page;
    };
    const oldest = await tab();
    await open(oldest, studio.address + await linkFor(oldest, toon('open all along', 'The oldest.'), null));
    await typeScript(oldest, toon('open all along', 'The oldest, touched.'));
    const page = await tab();
    const titles = Array.from({ length: 15 }, (_, i) => `link ${i + 1}`);
    await open(page, studio.address);
    for (const title of titles) {
      await page.evaluate(async (hash) => { location.hash = hash; }, await linkFor(page, toon(title, 'One of many.'), null));
      await page.waitForFunction((t) => document.querySelector('.cm-content').innerText.includes(`"${t}"`), title);
    }
    const last = await tab();
    await open(last, studio.address);
    await assertEditorShows(last, toon('link 15', 'One of many.'), 'the bare address');
    await last.waitForFunction(() => Object.values(localStorage).some((work) => work.includes('open all along')));
    assert.deepEqual(await recentTitles(last), [...titles.slice(locks ? 2 : 3, 14).reverse(), 'open all along'],
      `${locks ? 'with' : 'without'} locks`);
    for (const open of pages) await open.close();
  }
});

test('a script the browser cannot keep is said at once and offered as a file; the notice goes once one is kept', async () => {
  await forgetAll();
  const page = await newPage();
  await open(page, studio.address);
  const notice = page.locator('#storage-notice');
  assert.equal(await notice.isVisible(), false);
  await fillStorage(page);
  const big = toon('big', 'A long one.') + '# a remark that makes the script long\n'.repeat(1000);
  await typeScript(page, big);
  await notice.waitFor();
  assert.match(await notice.textContent(), /not kept in the browser/);
  const [saved] = await Promise.all([page.waitForEvent('download'), page.click('#storage-save')]);
  assert.equal(saved.suggestedFilename(), 'big.txt');

  await page.evaluate(() => {
    for (const key of Object.keys(localStorage)) if (key.startsWith('others-')) localStorage.removeItem(key);
  });
  await page.click('.cm-content');
  await page.keyboard.type('#');
  await notice.waitFor({ state: 'hidden' });
  await page.close();

  // a browser that keeps nothing for the page
  const refusing = await newPage();
  await refusing.addInitScript(() => Object.defineProperty(window, 'localStorage', {
    get() { throw new DOMException('The user denied storage.', 'SecurityError'); },
  }));
  await open(refusing, studio.address + await linkFor(refusing, toon('nowhere', 'Kept in the address.'), null));
  await refusing.locator('#storage-notice').waitFor();
  assert.match(await refusing.textContent('#storage-notice'), /kept only in the address/);
  const linked = await refusing.evaluate(() => location.hash);
  await typeScript(refusing, toon('still', 'In the address.'));
  await refusing.waitForFunction(() => document.querySelector('#stage').width === 400);
  // the address is all there is to reload from: it has caught up first
  await refusing.waitForFunction((before) => location.hash !== before, linked);
  await refusing.reload();
  await waitForState(refusing, 'playing', 'paused', 'stopped');
  assert.match(await editorText(refusing), /In the address/);
  await refusing.close();
});

test('the script comes before the picture: one kept before gives way to a script that would not fit', async () => {
  await forgetAll();
  const page = await newPage();
  await open(page, studio.address + await linkFor(page, toon('pictured', 'Over a picture.'), null));
  await page.setInputFiles('#background-picture', pictureFiles('large', 300, 200, (x, y) => x * 7 + y * 1031).bmp);
  await page.waitForFunction(() => document.querySelector('input[name=background][value=picture]').checked);
  await page.reload();
  await waitForState(page, 'playing', 'paused', 'stopped');
  assert.equal((await shownLook(page)).background, 'picture');

  await fillStorage(page);
  const longer = toon('longer', 'Kept before the picture.') + `# ${'a remark that makes the script longer '.repeat(12)}\n`.repeat(5);
  await typeScript(page, longer);
  await page.waitForFunction(() => /picture is too big/.test(document.getElementById('status').textContent));
  assert.equal(await page.locator('#storage-notice').isVisible(), false);
  await page.close();
  const again = await newPage();
  await open(again, studio.address);
  await assertEditorShows(again, longer, 'the bare address');
  assert.equal((await shownLook(again)).background, 'texture');
  await again.close();
});

test('the character, the background and the zoom go through a link, a reload and the bare address', async () => {
  await forgetAll();
  const script = toon('looks', 'Over a colour.');
  const page = await newPage();
  await open(page, `${studio.address}${await linkFor(page, script, 1)}&c=rivet&b=ff8800&z=2`);
  await waitForState(page, 'paused');
  assert.deepEqual(await shownLook(page), { character: 'rivet', background: 'colour', colour: '#ff8800' });
  assert.deepEqual(pixel(await stagePixels(page), 0, 0), [255, 136, 0]);
  await page.waitForFunction(() => /[&#]z=2/.test(location.hash));
  assert.deepEqual(await addressLook(page), { c: 'rivet', b: 'ff8800', z: '2' });

  await page.click('input[name=character][value=tumbo]');
  await page.waitForFunction(() => /[&#]c=tumbo/.test(location.hash));
  await page.reload();
  await waitForState(page, 'playing', 'paused', 'stopped');
  assert.deepEqual(await shownLook(page), { character: 'tumbo', background: 'colour', colour: '#ff8800' });
  assert.deepEqual(await addressLook(page), { c: 'tumbo', b: 'ff8800', z: '2' });

  // a pack and a picture are kept by the tab, and said to be left out of a link
  const picture = pictureFiles('kept', 40, 30, () => 0x2288CC);
  await page.setInputFiles('#background-picture', picture.bmp);
  await page.waitForFunction(() => document.querySelector('input[name=background][value=picture]').checked);
  await page.setInputFiles('#character-pack', path.join(ROOT, 'characters/rivet.tch'));
  await page.waitForFunction(() => document.querySelector('input[name=character][value=pack]').checked);
  await page.click('#share');
  await page.waitForFunction(() => /holds no pack or picture/.test(document.getElementById('status').textContent));
  assert.deepEqual(await addressLook(page), { c: 'tumbo', b: 'texture', z: '2' });
  await page.reload();
  await waitForState(page, 'playing', 'paused', 'stopped');
  assert.deepEqual(await shownLook(page), { character: 'pack', background: 'picture', colour: '#ff8800' });
  assert.equal(await page.textContent('#pack-name'), 'rivet.tch');
  assert.deepEqual(pixel(await stagePixels(page), 0, 0), [0x22, 0x88, 0xCC]);
  await page.close();

  const again = await newPage();
  await open(again, studio.address);
  await assertEditorShows(again, script, 'the bare address');
  assert.deepEqual(await shownLook(again), { character: 'pack', background: 'picture', colour: '#ff8800' });
  assert.deepEqual(pixel(await stagePixels(again), 0, 0), [0x22, 0x88, 0xCC]);
  await again.waitForFunction(() => /[&#]z=2/.test(location.hash));
  await again.close();
});

test('the script and the toon download under the toon\'s title, made a name every system takes', async () => {
  await forgetAll();
  const page = await newPage();
  await open(page, studio.address);
  const frame = 'design 300 200\nspeed 3\nframe\n  at 150 100\n  pose 3\n  seconds 1\n';
  const cases = [
    ['title "Morning walk"\n', 'Morning walk'],
    ['title "Act 1: a/b \\\\ c?"\n', 'Act 1 a b c'],
    ['title "con"\n', 'con_'],
    ['title "Aux.final"\n', 'Aux_.final'],
    ['title "The end. . ."\n', 'The end'],
    ['title "  "\n', 'toon'],
    ['', 'toon'],
  ];
  for (const [title, name] of cases) {
    await typeScript(page, title + frame);
    const [script] = await Promise.all([page.waitForEvent('download'), page.click('#save')]);
    assert.equal(script.suggestedFilename(), `${name}.txt`, title);
  }
  await typeScript(page, cases[0][0] + frame.replace('300', '320'));
  await page.waitForFunction(() => document.getElementById('stage').width === 320);
  const [compiled] = await Promise.all([page.waitForEvent('download'), page.click('#download-tnf')]);
  assert.equal(compiled.suggestedFilename(), 'Morning walk.tnf');
  await page.close();
});
