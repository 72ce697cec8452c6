// studio.test.mjs - the studio page in Debian's Chromium, driven as a person
// would: typing, clicking, following links. Its stage is compared pixel for
// pixel with tnf preview's stills of the same play, and its .tnf with tnf
// compile's bytes.
//   node --test tests/studio/   (after make studio-page and a native tnf)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {
  watchedPage,
  INTRO_SCRIPT, PAGE_DIR, scratch, tnf, startStudio, stopStudio, assertSamePixels, waitForState, stagePixels,
  previewStill, differences, linkFor, typeScript, pictureFiles,
} from './browser.mjs';

let studio;
let introFile;

before(async () => ({ studio, introFile } = await startStudio()));
after(() => stopStudio(studio));

async function newPage() {
  const page = await watchedPage(studio.context);
  return page;
}

// The frames of the play on the page's time line, those in view, once it
// has those of the toon on the stage: [{ frame, start, stand, talk }].
async function timeline(page) {
  await page.locator('#stage[data-frames=current]').waitFor();
  return page.$$eval('#timeline li', (items) => items.map((item) => ({
    frame: Number(item.dataset.frame), start: Number(item.dataset.start), stand: Number(item.dataset.stand),
    talk: Number(item.dataset.talk),
  })));
}

test('a script with an error shows it at its line and keeps the last play; fixing it plays', async () => {
  const page = await newPage();
  await page.goto(studio.address + await linkFor(page, INTRO_SCRIPT, null));
  await waitForState(page, 'playing');
  const broken = 'design 320 200\nspeed 3\nframe\n  at 100\n  pose 3\n  seconds 1\n  text "Hi"\n';
  await typeScript(page, broken);
  const error = page.locator('#problems li.error');
  await error.waitFor();
  assert.equal(await error.getAttribute('data-line'), '4');
  assert.equal(await page.locator('.cm-lint-marker-error').count(), 1);
  // INTRO goes on playing
  assert.equal(await page.$eval('#stage', (c) => c.dataset.state), 'playing');
  assert.equal((await timeline(page)).length, 11);
  assert.deepEqual([await page.$eval('#stage', (c) => c.width), await page.$eval('#stage', (c) => c.height)], [750, 500]);

  await page.click('.cm-line:nth-child(4)');
  await page.keyboard.press('End');
  await page.keyboard.type(' 120');
  await page.waitForFunction(() => document.querySelectorAll('#problems li.error').length === 0);
  await page.waitForFunction(() => document.getElementById('stage').width === 320);
  assert.equal((await timeline(page)).length, 1);
  assert.equal(await page.$eval('#stage', (c) => c.dataset.state), 'playing');

  // tnf check's warning for a word wider than the bubble, at its text
  await page.click('.cm-line:nth-child(7)');
  await page.keyboard.press('End');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.type(', Supercalifragilisticexpialidocious!');
  const warning = page.locator('#problems li.warning');
  await warning.waitFor();
  assert.equal(await warning.getAttribute('data-line'), '7');
  const fixed = path.join(scratch, 'fixed.txt');
  fs.writeFileSync(fixed, broken.replace('at 100', 'at 100 120').replace('"Hi"', '"Hi, Supercalifragilisticexpialidocious!"'));
  tnf('compile', fixed, `${fixed}.tnf`);
  const checked = (() => {
    try {
      return tnf('check', `${fixed}.tnf`).toString();
    } catch (failed) {
      return failed.stdout.toString();
    }
  })();
  const word = checked.split('\n').find((line) => line.startsWith('warning: frame 0: the word'));
  assert.ok(word, checked);
  assert.equal(await warning.textContent(), `line 7: ${word.replace(/^warning: frame 0: /, 'warning: ')}`);

  // a header field's warning at its statement
  await page.click('.cm-line:nth-child(2)');
  await page.keyboard.press('End');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('9');
  await page.locator('#problems li.warning[data-line="2"]').waitFor();
  await page.close();
});

test('what is typed and chosen while the module loads is what plays once it has', async () => {
  const page = await newPage();
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.route('**/tumbo.wasm', async (route) => { await held; await route.continue(); });
  await page.goto(studio.address + await linkFor(page, INTRO_SCRIPT, null));
  await page.locator('.cm-content').waitFor();
  assert.equal(await page.$eval('#stage', (c) => c.dataset.state), 'loading');
  await typeScript(page, 'design 400 300\nspeed 3\nframe\n  at 200 150\n  pose 3\n  seconds 2\n');
  await page.waitForTimeout(300);  // past the pause after typing that starts a compile
  await page.click('input[name=background][value=colour]');
  release();
  await waitForState(page, 'playing');
  await page.waitForFunction(() => document.getElementById('stage').width === 400);
  assert.equal(await page.evaluate(() => document.getElementById('stage').getContext('2d')
    .getImageData(0, 0, 1, 1).data.join()), '51,102,153,255');
  await page.close();
});

test('a toon that compiles but cannot be played says why', async () => {
  const page = await newPage();
  await page.goto(studio.address + await linkFor(page, INTRO_SCRIPT, null));
  await waitForState(page, 'playing');
  const frame = 'frame\n  at 150 100\n  pose 3\n  seconds 1\n';
  const cases = [
    [`design 0 200\nspeed 3\n${frame}`, /design size must be 1 to 4096/],
    [`design 300 200\nspeed 3\nversion 7\n${frame}`, /a player refuses it/],
    ['design 300 200\nspeed 3\n', /a player refuses it/],
  ];
  for (const [script, reason] of cases) {
    await page.evaluate(() => { document.getElementById('status').textContent = ''; });
    await typeScript(page, script);
    await page.waitForFunction(() => document.getElementById('status').textContent !== '');
    assert.match(await page.textContent('#status'), reason, script);
  }
  await page.close();
});

test('the stage at a virtual time is tnf preview --at of the same play, pixel for pixel', async () => {
  const page = await newPage();
  await page.goto(studio.address + await linkFor(page, INTRO_SCRIPT, 0));
  await waitForState(page, 'paused');
  const frames = await timeline(page);
  assert.equal(frames.length, 11);
  const third = frames[2];
  // walking in, talking with the bubble, on the instant a walk starts and
  // the millisecond before it, standing at a frame
  const times = [1.2, 5, third.start / 1000, (third.start - 1) / 1000, third.stand / 1000 + 0.5];
  const served = studio.address;
  const onDisk = `file://${path.join(PAGE_DIR, 'tumbo-studio.html')}`;
  for (const [where, seconds] of [...times.map((t) => [served, t]), [onDisk, 5]]) {
    await page.goto('about:blank');
    await page.goto(where + await linkFor(page, INTRO_SCRIPT, seconds));
    await waitForState(page, 'paused');
    assertSamePixels(await stagePixels(page), previewStill(introFile, seconds), `${where} at ${seconds} s`);
  }

  // every printable character of the bubble's code page, a frame at a time
  const glyphsFile = path.join(path.dirname(new URL(import.meta.url).pathname), 'glyphs.txt');
  const glyphs = fs.readFileSync(glyphsFile, 'utf8');
  await page.goto('about:blank');
  await page.goto(studio.address + await linkFor(page, glyphs, 0));
  await waitForState(page, 'paused');
  for (const { frame, stand } of await timeline(page)) {
    const seconds = stand / 1000 + 1;
    await page.goto('about:blank');
    await page.goto(studio.address + await linkFor(page, glyphs, seconds));
    await waitForState(page, 'paused');
    assertSamePixels(await stagePixels(page), previewStill(glyphsFile, seconds), `glyphs, frame ${frame}`);
  }
  await page.close();
});

// Japanese typed into a frame's text: kana, CJK punctuation, ideographs and
// a fullwidth form, drawn from the linked face, in a toon of UTF-8 texts.
test('Japanese typed in a frame\'s text plays paused where it was, as tnf preview --at shows it', async () => {
  const script = 'design 400 300\nspeed 5\nframe\n  at 200 220\n  pose 0\n  seconds 3\n  text "Hello"\n';
  const words = 'ようこそ、世界！';
  const typedFile = path.join(scratch, 'japanese.txt');
  fs.writeFileSync(typedFile, script.replace('Hello', words));
  const page = await newPage();
  await page.goto(studio.address + await linkFor(page, script, 0));
  await waitForState(page, 'paused');
  const [{ stand }] = await timeline(page);
  const seconds = stand / 1000 + 1;
  const expected = previewStill(typedFile, seconds);

  await page.goto('about:blank');
  await page.goto(studio.address + await linkFor(page, script, seconds));
  await waitForState(page, 'paused');
  const stageSum = () => page.evaluate(() => {
    const canvas = document.getElementById('stage');
    const bytes = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let sum = 0;
    for (let i = 0; i < bytes.length; i++) sum = (sum * 31 + bytes[i]) >>> 0;
    return sum;
  });
  const hello = await stageSum();
  await page.click('.cm-line:nth-child(7)');
  await page.keyboard.press('End');
  await page.keyboard.press('ArrowLeft');
  for (let i = 0; i < 'Hello'.length; i++) await page.keyboard.press('Backspace');
  await page.keyboard.type(words);
  await page.waitForFunction((text) => document.querySelectorAll('.cm-line')[6].textContent.includes(text), words);
  // the stage changes with a keystroke's compile, a moment after it; the
  // last one's has played by a moment after that
  for (const deadline = Date.now() + 10000; await stageSum() === hello && Date.now() < deadline;) {
    await page.waitForTimeout(100);
  }
  await page.waitForTimeout(300);
  assert.equal(await page.$$eval('#problems li.error', (items) => items.length), 0);
  assert.equal(await page.$eval('#stage', (c) => c.dataset.state), 'paused');
  assertSamePixels(await stagePixels(page), expected, `"${words}" at ${seconds} s`);
  await page.close();
});

test('characters beyond Windows-1252 from every part of the bubble\'s font are tnf preview --at, a frame at a time', async () => {
  const glyphsFile = path.join(path.dirname(new URL(import.meta.url).pathname), 'unicode-glyphs.txt');
  const glyphs = fs.readFileSync(glyphsFile, 'utf8');
  const page = await newPage();
  await page.goto(studio.address + await linkFor(page, glyphs, 0));
  await waitForState(page, 'paused');
  const frames = await timeline(page);
  assert.equal(frames.length, 8);
  for (const { frame, stand } of frames) {
    const seconds = stand / 1000 + 1;
    await page.goto('about:blank');
    await page.goto(studio.address + await linkFor(page, glyphs, seconds));
    await waitForState(page, 'paused');
    assertSamePixels(await stagePixels(page), previewStill(glyphsFile, seconds), `unicode glyphs, frame ${frame}`);
  }
  await page.close();
});

test('Space pauses real-time play where --at stands; a frame clicked seeks to where he talks; the buttons', async () => {
  const page = await newPage();
  await page.goto(studio.address + await linkFor(page, INTRO_SCRIPT, null));
  await waitForState(page, 'playing');
  await page.click('input[name=speed][value="4"]');
  await page.waitForTimeout(700);
  await page.click('#bar h1');
  await page.keyboard.press('Space');
  await waitForState(page, 'paused');
  await page.waitForFunction(() => /[&#]t=/.test(location.hash));
  const pausedAt = Number(await page.evaluate(() => new URLSearchParams(location.hash.slice(1)).get('t')));
  assert.ok(pausedAt > 1, `paused at ${pausedAt} s`);
  assertSamePixels(await stagePixels(page), previewStill(introFile, pausedAt), `paused at ${pausedAt} s`);

  const fifth = (await timeline(page))[4];
  await page.click('#timeline li[data-frame="4"] button');
  await page.waitForFunction(() => document.querySelector('#timeline li.current')?.dataset.frame === '4');
  assert.equal(await page.$eval('#stage', (c) => c.dataset.state), 'paused');
  assertSamePixels(await stagePixels(page), previewStill(introFile, fifth.talk / 1000), 'frame 4');

  // the buttons, each from the state the one before left
  for (const [button, state] of [['continue', 'playing'], ['pause', 'paused'], ['stop', 'stopped'],
    ['play', 'playing'], ['stop', 'stopped'], ['restart', 'playing']]) {
    await page.click(`#${button}`);
    await waitForState(page, state);
  }
  await page.click('#stop');
  await waitForState(page, 'stopped');
  assertSamePixels(await stagePixels(page), previewStill(introFile, 0), 'stopped');
  // a frame clicked while stopped stands paused there, its time in the link
  await page.click('#timeline li[data-frame="4"] button');
  await waitForState(page, 'paused');
  await page.waitForFunction((t) => new URLSearchParams(location.hash.slice(1)).get('t') === String(t), fifth.talk / 1000);

  // in the editor Space types a space; Ctrl+S saves the script once, there or not
  const firstLine = () => page.textContent('.cm-line:nth-child(1)');
  const before = await firstLine();
  await page.click('.cm-line:nth-child(1)');
  await page.keyboard.press('Space');
  await page.waitForFunction((length) => document.querySelector('.cm-line').textContent.length === length + 1,
    before.length);
  assert.equal((await firstLine()).replace(/ /g, ''), before.replace(/ /g, ''));
  assert.equal(await page.$eval('#stage', (c) => c.dataset.state), 'paused');
  let downloads = 0;
  page.on('download', () => downloads++);
  for (const [where, saved] of [['.cm-content', 1], ['#bar h1', 2]]) {
    await page.click(where);
    await page.keyboard.press('Control+s');
    await page.waitForTimeout(500);
    assert.equal(downloads, saved, `Ctrl+S in ${where}`);
  }
  await page.close();
});

test('the downloaded .tnf is tnf compile\'s bytes', async () => {
  const page = await newPage();
  await page.goto(studio.address + await linkFor(page, INTRO_SCRIPT, 0));
  await waitForState(page, 'paused');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-tnf')]);
  const saved = path.join(scratch, 'page.tnf');
  await download.saveAs(saved);
  const compiled = path.join(scratch, 'compiled.tnf');
  tnf('compile', introFile, compiled);
  assert.ok(fs.readFileSync(saved).equals(fs.readFileSync(compiled)));

  // opened again, the toon shows as its script: tnf dump's
  await typeScript(page, '# nothing yet\n');
  await page.setInputFiles('#open', saved);
  await page.waitForFunction(() => document.getElementById('timeline').children.length === 11);
  const [script] = await Promise.all([page.waitForEvent('download'), page.click('#save')]);
  const opened = path.join(scratch, 'opened.txt');
  await script.saveAs(opened);
  assert.equal(fs.readFileSync(opened, 'utf8'), tnf('dump', compiled).toString('utf8'));

  // a file that holds no toon, or a script that is not UTF-8 (as tnf
  // compile refuses it), leaves the script as it is and says why
  const bytes = fs.readFileSync(compiled);
  const cases = [
    ['empty.tnf', Buffer.alloc(0), /no toon/],
    ['short.tnf', bytes.subarray(0, 50), /no toon/],
    ['latin.txt', Buffer.from('title "caf\xe9"\n', 'latin1'), /not UTF-8/],
  ];
  for (const [name, buffer, reason] of cases) {
    await page.evaluate(() => { document.getElementById('status').textContent = ''; });
    await page.setInputFiles('#open', { name, mimeType: 'application/octet-stream', buffer });
    await page.waitForFunction(() => document.getElementById('status').textContent !== '');
    assert.ok((await page.textContent('#status')).startsWith(`${name}: `), name);
    assert.match(await page.textContent('#status'), reason, name);
    assert.equal(await page.locator('#timeline li').count(), 11, name);
    assert.match(await page.textContent('.cm-content'), /All about Tumbo/, name);
  }
  await page.close();
});

// A pasted half of a surrogate pair is no character: the module is handed
// U+FFFD for it, as the link's UTF-8 has it, and nothing after it is lost.
test('a pasted lone surrogate compiles as U+FFFD, the closing quote after it kept', async () => {
  const page = await newPage();
  await page.goto(studio.address + await linkFor(page, INTRO_SCRIPT, 0));
  await waitForState(page, 'paused');
  await typeScript(page, '# nothing yet\n');
  await page.evaluate(() => {
    const pasted = new DataTransfer();
    pasted.setData('text/plain', 'design 320 200\nspeed 3\nframe\n  at 100 120\n  pose 3\n  seconds 1\n  text "a\uD800"\n'
      + 'frame\n  at 200 120\n  pose 3\n  seconds 1\n  text "\uDC00b"\n');
    document.querySelector('.cm-content').dispatchEvent(new ClipboardEvent('paste', { clipboardData: pasted, bubbles: true, cancelable: true }));
  });
  await page.waitForFunction(() => document.getElementById('timeline').children.length === 2
    || document.querySelector('#problems li.error'));
  assert.deepEqual(await page.locator('#problems li.error').allTextContents(), []);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-tnf')]);
  const saved = path.join(scratch, 'surrogate.tnf');
  await download.saveAs(saved);
  const script = path.join(scratch, 'surrogate.txt');
  fs.writeFileSync(script, 'design 320 200\nspeed 3\nframe\n  at 100 120\n  pose 3\n  seconds 1\n  text "a\uFFFD"\n'
    + 'frame\n  at 200 120\n  pose 3\n  seconds 1\n  text "\uFFFDb"\n');
  tnf('compile', script, `${script}.tnf`);
  assert.ok(fs.readFileSync(saved).equals(fs.readFileSync(`${script}.tnf`)));
  await page.close();
});

test('the stage over a colour, a BMP and a PNG is tnf preview over the same background', async () => {
  const page = await newPage();
  await page.goto(studio.address + await linkFor(page, INTRO_SCRIPT, 5));
  await waitForState(page, 'paused');
  const picture = pictureFiles('stripes', 37, 23, (x, y) => (x * 6) << 16 | (y * 11) << 8 | ((x + y) % 2 ? 0xC0 : 0x40));
  const cases = [
    { choose: () => page.click('input[name=background][value=colour]'), option: '#336699' },
    { choose: () => page.setInputFiles('#background-picture', picture.bmp), option: picture.bmp },
    { choose: () => page.setInputFiles('#background-picture', picture.png), option: picture.bmp },
  ];
  const corner = () => page.evaluate(() => document.getElementById('stage').getContext('2d').getImageData(0, 0, 1, 1).data.join());
  for (const { choose, option } of cases) {
    await page.click('input[name=background][value=texture]');
    await page.waitForFunction((texture) => document.getElementById('stage').getContext('2d')
      .getImageData(0, 0, 1, 1).data.join() === texture, await corner());
    const texture = await corner();
    await choose();
    await page.waitForFunction((old) => document.getElementById('stage').getContext('2d')
      .getImageData(0, 0, 1, 1).data.join() !== old, texture);
    assert.equal(await page.$eval('#stage', (c) => c.dataset.state), 'paused');
    assertSamePixels(await stagePixels(page), previewStill(introFile, 5, '--background', option), option);
  }
  await page.close();
});

test('a picture the stage cannot show is refused and the play stays over the background before', async () => {
  const page = await newPage();
  await page.goto(studio.address + await linkFor(page, INTRO_SCRIPT, 5));
  await waitForState(page, 'paused');
  await page.click('input[name=background][value=colour]');
  const picture = pictureFiles('small', 8, 8, () => 0x808080);
  const bmp = fs.readFileSync(picture.bmp);
  const huge = Buffer.from(bmp);
  huge.writeInt32LE(0x7FFFFFFF, 18);
  const packed = Buffer.from(bmp);
  packed.writeUInt32LE(1, 30);
  const cases = [
    ['short.bmp', bmp.subarray(0, 60),
      'the file is cut short: it ends within its pixels: 8 x 8 pixels of 24 bits take 192 bytes, and it holds 6'],
    ['huge.bmp', huge,  // its header claims a width its bytes do not hold
      'it is 2,147,483,647 x 8 pixels, more than the 67,108,864 a background may have'],
    ['packed.bmp', packed, 'it is compressed (run-length encoded); save it uncompressed'],
    ['short.png', fs.readFileSync(picture.png).subarray(0, 40), 'it is no picture the browser reads'],
  ];
  const over = previewStill(introFile, 5, '--background', '#336699');
  for (const [name, buffer, reason] of cases) {
    await page.evaluate(() => { document.getElementById('status').textContent = ''; });
    await page.setInputFiles('#background-picture', { name, mimeType: 'application/octet-stream', buffer });
    await page.waitForFunction(() => document.getElementById('status').textContent !== '');
    assert.equal(await page.textContent('#status'), `The stage cannot show that picture: ${reason}.`, name);
    assert.equal(await page.$eval('#stage', (c) => c.dataset.state), 'paused', name);
    assert.ok(await page.isChecked('input[name=background][value=colour]'), name);
    assertSamePixels(await stagePixels(page), over, name);
  }

  // before any toon has played, too: the script fixed then plays
  await page.goto('about:blank');
  await page.goto(studio.address + await linkFor(page, 'design 300 200\n', null));
  await waitForState(page, 'error');
  await page.setInputFiles('#background-picture', { name: 'short.bmp', mimeType: 'image/bmp', buffer: bmp.subarray(0, 60) });
  await page.waitForFunction(() => /cannot show that picture/.test(document.getElementById('status').textContent));
  await typeScript(page, 'design 300 200\nspeed 3\nframe\n  at 150 100\n  pose 3\n  seconds 2\n');
  await waitForState(page, 'playing');
  await page.close();
});

test('a reload keeps the script; a link of it shows what the typed script shows', async () => {
  const page = await newPage();
  await page.goto(studio.address + await linkFor(page, INTRO_SCRIPT, null));
  await waitForState(page, 'playing');
  const script = 'title "kept"\ndesign 400 300\nspeed 5\nframe\n  at 120 120\n  pose 5\n  seconds 2\n  text "Still here after a reload."\nframe\n  at 300 150\n  pose 2\n  seconds 1\n  text "And over here."\n';
  await typeScript(page, script);
  await page.waitForFunction(() => document.getElementById('stage').width === 400);
  await page.click('#timeline li[data-frame="1"] button');
  await waitForState(page, 'paused');
  await page.waitForFunction(() => /[&#]t=/.test(location.hash));
  const typed = await stagePixels(page);
  const link = await page.evaluate(() => location.href);

  // the storage, not the address, brings it back
  await page.goto('about:blank');
  await page.goto(studio.address);
  await waitForState(page, 'playing', 'paused', 'stopped');
  assert.equal(await page.evaluate(() => document.querySelector('.cm-content').innerText.replace(/\n+$/, '')),
    script.replace(/\n+$/, ''));

  await page.goto('about:blank');
  await page.goto(link);
  await waitForState(page, 'paused');
  assertSamePixels(await stagePixels(page), typed, 'the link');
  await page.close();
});

test('a link opened in the page\'s own tab shows its script, where its time says', async () => {
  const page = await newPage();
  await page.goto(studio.address + await linkFor(page, INTRO_SCRIPT, null));
  await waitForState(page, 'playing');
  const other = 'title "other"\ndesign 400 300\nspeed 5\nframe\n  at 120 120\n  pose 5\n  seconds 2\n  text "Another toon."\n';
  const otherFile = path.join(scratch, 'other.txt');
  fs.writeFileSync(otherFile, other);
  // only the part after '#' changes: the page is not loaded again
  await page.goto(studio.address + await linkFor(page, other, 1.5));
  await page.waitForFunction(() => document.getElementById('stage').width === 400);
  await waitForState(page, 'paused');
  assert.match(await page.textContent('.cm-content'), /Another toon/);
  assertSamePixels(await stagePixels(page), previewStill(otherFile, 1.5), 'the second link');
  await page.close();
});

test('directing him: a drag sets his frame\'s at in one undo step, the palette its pose, the box its blink', async () => {
  const page = await newPage();
  await page.goto(studio.address + await linkFor(page, INTRO_SCRIPT, 0));
  await waitForState(page, 'paused');
  await page.click('#timeline li[data-frame="1"] button');
  await page.waitForFunction(() => document.querySelector('#timeline li.current')?.dataset.frame === '1');
  const scriptLine = (n) => page.evaluate((k) => document.querySelectorAll('.cm-line')[k - 1].textContent.trim(), n);
  const frameOne = { at: 15, pose: 16, blink: 18 };  // its lines in INTRO's script
  assert.equal(await scriptLine(frameOne.at), 'at 658 137');

  // he stands centred on his point: take him there and move him 100 left, 50 down
  const box = await page.$eval('#stage', (c) => {
    const r = c.getBoundingClientRect();
    return { x: r.x, y: r.y, scale: r.width / c.width };
  });
  const grab = { x: box.x + 658 * box.scale, y: box.y + 137 * box.scale };
  await page.mouse.move(grab.x, grab.y);
  await page.mouse.down();
  await page.mouse.move(grab.x - 100 * box.scale, grab.y + 50 * box.scale, { steps: 6 });
  await page.mouse.up();
  await page.waitForFunction(() => !/at 658 137/.test(document.querySelectorAll('.cm-line')[14].textContent));
  const [x, y] = (await scriptLine(frameOne.at)).split(' ').slice(1).map(Number);
  assert.ok(Math.abs(x - 558) <= 1 && Math.abs(y - 187) <= 1, `at ${x} ${y}`);
  await page.click('.cm-content');
  await page.keyboard.press('Control+z');
  await page.waitForFunction(() => /at 658 137/.test(document.querySelectorAll('.cm-line')[14].textContent));

  await page.click('#poses button[data-pose="2"]');
  await page.waitForFunction(() => document.querySelectorAll('.cm-line')[15].textContent.trim() === 'pose 2');
  await page.click('#blink');
  await page.waitForFunction(() => document.querySelectorAll('.cm-line')[17].textContent.trim() === 'blink 1');
  await waitForState(page, 'paused');
  assert.equal(await page.$eval('#timeline li.current', (item) => item.dataset.frame), '1');

  // the stage shows the directed script as tnf preview does: saved with Ctrl+S
  await page.waitForFunction(() => document.querySelector('#poses button.current')?.dataset.pose === '2');
  await page.locator('#stage[data-script=current]').waitFor();
  const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Control+s')]);
  const directed = path.join(scratch, 'directed.txt');
  await download.saveAs(directed);
  assert.match(fs.readFileSync(directed, 'utf8'), /frame 1\n  at 658 137\n  pose 2\n  seconds 5\n  blink 1\n/);
  const stand = (await timeline(page))[1].stand;
  assertSamePixels(await stagePixels(page), previewStill(directed, stand / 1000), 'the directed frame');

  // dragged far past the stage's corner, his point stops at the corner, where he can be had again
  await page.mouse.move(grab.x, grab.y);
  await page.mouse.down();
  await page.mouse.move(box.x + 2000 * box.scale, box.y + 2000 * box.scale, { steps: 6 });
  await page.mouse.up();
  await page.waitForFunction(() => /at 750 500/.test(document.querySelectorAll('.cm-line')[14].textContent));
  await page.close();
});

test('a link that holds no readable script is refused and one past the end stands at the end', async () => {
  const page = await newPage();
  // a comment of 40 million characters packs into some 40 KB
  const bomb = zlib.deflateRawSync(`${INTRO_SCRIPT}#${'a'.repeat(40e6)}\n`, { level: 9 }).toString('base64url');
  for (const [what, hash] of [['not base64url', '#s=%%%***'], ['not deflate', '#s=aGVsbG8gd29ybGQ'], ['a bomb', `#s=${bomb}`]]) {
    await page.goto('about:blank');
    await page.goto(`${studio.address}${hash}`);
    await waitForState(page, 'playing');
    assert.match(await page.textContent('#status'), /link holds no script/, what);
    assert.ok(!(await page.textContent('.cm-content')).includes('aaaa'), what);
  }

  const atEnd = async (seconds) => {
    await page.goto('about:blank');
    await page.goto(studio.address + await linkFor(page, INTRO_SCRIPT, seconds));
    await waitForState(page, 'paused', 'stopped');
    return { clock: await page.textContent('#clock'), pixels: await stagePixels(page) };
  };
  const end = await atEnd(1000);
  for (const seconds of [2147484, 4294967.296, '1e308']) {
    const shown = await atEnd(seconds);
    assert.equal(shown.clock, end.clock, `t=${seconds}`);
    assertSamePixels(shown.pixels, end.pixels, `t=${seconds}`);
  }
  // a play of some two weeks is run a day at most, as far as tnf preview --at goes
  const long = `design 300 200\nspeed 3\n${'frame\n  at 150 100\n  pose 3\n  seconds 65535\n'.repeat(20)}`;
  await page.goto('about:blank');
  await page.goto(studio.address + await linkFor(page, long, 1e6));
  await waitForState(page, 'paused');
  assert.equal(await page.textContent('#clock'), '86400.0 s');
  await page.close();
});
