// compiler.test.mjs - the page's compile is tnf compile's: one table of
// awkward files opened in the page and given to tnf compile and tnf check,
// compared in their outcome, their .tnf bytes and their findings; every
// error at once at its own line; frames without numbers and renumbering;
// the count beside each text.
//   node --test tests/studio/   (after make studio-page and a native tnf)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { watchedPage, INTRO_SCRIPT, scratch, tnf, startStudio, stopStudio, waitForState, linkFor, typeScript } from './browser.mjs';

let studio;

before(async () => ({ studio } = await startStudio()));
after(() => stopStudio(studio));

async function newPage() {
  const page = await watchedPage(studio.context);
  await page.goto(studio.address + await linkFor(page, INTRO_SCRIPT, 0));
  await waitForState(page, 'paused');
  return page;
}

const problems = (page) => page.$$eval('#problems li', (items) => items.map((item) => item.textContent));

// What tnf makes of a file: { compiled, errors, findings } with its errors
// and its check's findings as the page lists them ("line N: error: ...",
// "warning: ..."), its help named as the page names its reference.
function tnfResult(file) {
  const forThePage = (message) => message.replace('see tnf --help', 'see the reference');
  try {
    tnf('compile', file, `${file}.tnf`);
  } catch (failed) {
    const errors = failed.stderr.toString().split('\n').filter(Boolean)
      .map((line) => forThePage(line.slice(file.length + 2)).replace(/^line (\d+): /, 'line $1: error: '));
    return { compiled: false, errors };
  }
  let report;
  try {
    report = tnf('check', `${file}.tnf`).toString();
  } catch (failed) {
    report = failed.stdout.toString();
  }
  const findings = report.split('\n').filter((line) => /^(problem|warning): /.test(line))
    .map((line) => forThePage(line.replace(/^problem: /, 'error: ').replace(/^(\w+): frame \d+: /, '$1: ')));
  return { compiled: true, errors: [], findings, toon: fs.readFileSync(`${file}.tnf`) };
}

// Opens a file in the page and waits for its compile: a script that fails
// first says so, and the opened file's compile replaces its error.
async function openOnPage(page, name, bytes) {
  await typeScript(page, 'before\n');
  await page.locator('#problems li', { hasText: "'before'" }).waitFor();
  await page.evaluate(() => { document.getElementById('status').textContent = ''; });
  await page.setInputFiles('#open', { name, mimeType: 'text/plain', buffer: bytes });
  await page.waitForFunction(() => document.getElementById('status').textContent !== ''
    || ![...document.querySelectorAll('#problems li')].some((item) => item.textContent.includes("'before'")));
  return { status: await page.textContent('#status'), listed: await problems(page) };
}

const HEAD = 'design 320 200\nspeed 3\n';
const FRAME = 'frame\n  at 100 120\n  pose 3\n  seconds 1\n  text "Hi"\n';

test('every awkward file gives the page what it gives tnf compile and tnf check', async () => {
  const page = await newPage();
  const cases = [
    ['nul', Buffer.from(`${HEAD}frame\n  at 1 2\n  pose 3\n  seconds 1\n  text "a\0b"\n`)],
    ['cr-alone', Buffer.from(`${HEAD}${FRAME}${FRAME}`.replace(/\n/g, '\r'))],
    ['cr-lf', Buffer.from(`${HEAD}speed 9\n${FRAME}`.replace(/\n/g, '\r\n'))],
    ['cr-in-a-string', Buffer.from(`${HEAD}frame\n  at 1 2\n  pose 3\n  seconds 1\n  text "a\rb"\n`)],
    ['byte-order-mark', Buffer.concat([Buffer.from([0xEF, 0xBB, 0xBF]), Buffer.from(HEAD + FRAME)])],
    ['tabs', Buffer.from(`\tdesign\t320 200\nspeed\t3\nframe\t# one\n\tat 100\t120\n\tpose 3\n\tseconds 1\n\ttext "a\tb"\n`)],
    ['empty', Buffer.alloc(0)],
    ['only-comments', Buffer.from('# a toon to come\n\n   # nothing yet\n')],
    ['longest-line', Buffer.from(`# ${'long '.repeat(20000)}\n${HEAD}${FRAME.replace('"Hi"', `"${'x'.repeat(71)}"`)}`)],
    ['over-the-limit', Buffer.from(`${HEAD}${FRAME.replace('"Hi"', `"${'é'.repeat(80)}"`)}`)],
    ['unknown-keyword', Buffer.from(`${HEAD}${FRAME}  colour 3\n`)],
    ['design-too-large', Buffer.from(`design 5000 200\nspeed 3\n${FRAME}`)],
  ];
  for (const [name, bytes] of cases) {
    const file = path.join(scratch, `${name}.txt`);
    fs.writeFileSync(file, bytes);
    const expected = tnfResult(file);
    const shown = await openOnPage(page, `${name}.txt`, bytes);
    assert.equal(shown.status.includes('tnf'), false, `${name}: ${shown.status}`);
    if (!expected.compiled) {
      assert.deepEqual(shown.listed, expected.errors, name);
      continue;
    }
    assert.deepEqual(shown.listed.map((item) => item.replace(/^line \d+: /, '')), expected.findings, name);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-tnf')]);
    const saved = path.join(scratch, `${name}.page.tnf`);
    await download.saveAs(saved);
    assert.ok(fs.readFileSync(saved).equals(expected.toon), `${name}: the page's .tnf differs from tnf compile's`);
  }

  // a file that is not UTF-8 is refused by both, in the same words at the same line
  const latin = Buffer.from(`${HEAD}# caf\xe9\n${FRAME}`, 'latin1');
  const file = path.join(scratch, 'latin.txt');
  fs.writeFileSync(file, latin);
  const expected = tnfResult(file);
  const shown = await openOnPage(page, 'latin.txt', latin);
  assert.equal(shown.status, `latin.txt: ${expected.errors[0].replace('error: ', '')}`);
  assert.match(shown.status, /^latin.txt: line 3: the script is not UTF-8 here \(byte 0xE9\)/);
  await page.close();
});

test('every error shows at once, each at the line of its field; check findings at theirs', async () => {
  const page = await newPage();
  await typeScript(page, `${HEAD}frame\n  at 100 120\n  pose three\n  seconds 1\n  text "Hi"\n`
    + 'frame 4\n  at 1\n  pose 1\n  seconds 1\n  colour 2\n');
  await page.locator('#problems li', { hasText: 'colour' }).waitFor();
  assert.deepEqual(await problems(page), [
    "line 5: error: pose must be a number, not 'three'",
    'line 8: error: this is frame 1 (frames count from 0, in order), not frame 4; the number may be left out',
    "line 9: error: 'at' needs two numbers: x and y",
    "line 12: error: unknown keyword 'colour' (see the reference)",
  ]);
  assert.equal(await page.locator('.cm-lint-marker-error').count(), 4);

  // what the check finds lands at the field it names
  await typeScript(page, 'design 5000 200\nspeed 9\nframe\n  at 100 120\n  seconds 1\n  pose 8\n');
  await page.locator('#problems li', { hasText: 'pose 8' }).waitFor();
  assert.deepEqual(await page.$$eval('#problems li', (items) => items.map((item) => [item.dataset.line, item.textContent])), [
    ['6', 'line 6: error: pose 8 is outside 0..7'],
    ['1', 'line 1: warning: header: design size 5000 x 200; the preview and the studio show at most 4096 x 4096'],
    ['2', 'line 2: warning: header: speed 9 is outside 1..5; a player walks at 5'],
  ]);
  await page.close();
});

test('a script of thousands of errors lists the first of them and how many more', async () => {
  const page = await newPage();
  const headLines = HEAD.split('\n').length - 1;
  await typeScript(page, HEAD + Array.from({ length: 1700 }, (_, i) => `bogus${i}\n`).join(''));
  await page.locator('#problems li.more').waitFor();
  const listed = await problems(page);
  assert.equal(listed.length, 501);
  assert.equal(listed[0], `line ${headLines + 1}: error: unknown keyword 'bogus0' (see the reference)`);
  assert.equal(listed[499], `line ${headLines + 500}: error: unknown keyword 'bogus499' (see the reference)`);
  assert.equal(listed[500], 'and 1,200 more, each marked at its line');
  // fewer again: the whole list, nothing more said
  await typeScript(page, `${HEAD}bogus\n`);
  await page.locator('#problems li', { hasText: "'bogus'" }).waitFor();
  assert.equal(await page.locator('#problems li').count(), 1);
  await page.close();
});

test('frames without numbers play in order; Renumber frames writes tnf renumber\'s numbers in one undo step', async () => {
  const page = await newPage();
  const block = (x) => `  at ${x} 120\n  pose 3\n  seconds 1  # a second\n`;
  const script = `# three frames\n${HEAD}\nframe\n${block(60)}frame   # the middle\n${block(160)}\tframe 7\n${block(260)}`;
  await typeScript(page, script);
  await page.locator('#problems li', { hasText: 'not frame 7; the number may be left out' }).waitFor();
  assert.equal(await page.locator('#problems li').count(), 1);

  const file = path.join(scratch, 'unnumbered.txt');
  fs.writeFileSync(file, script);
  const renumbered = tnf('renumber', file).toString();
  assert.notEqual(renumbered, script);
  await page.click('#renumber');
  await page.waitForFunction(() => document.getElementById('timeline').children.length === 3);
  assert.deepEqual(await problems(page), []);
  const text = () => page.evaluate(() => [...document.querySelectorAll('.cm-line')].map((line) => line.textContent).join('\n'));
  assert.equal(await text(), renumbered);
  await page.click('.cm-content');
  await page.keyboard.press('Control+Z');
  assert.equal(await text(), script);
  await page.close();
});

test('each text line shows its count and whether the bubble holds it', async () => {
  const page = await newPage();
  const text = (said) => `frame\n  at 100 120\n  pose 3\n  seconds 1\n  text "${said}"\n`;
  await typeScript(page, HEAD + text('Hi there') + text('Supercalifragilisticexpialidocious!') + text(''));
  const count = (line) => page.$eval(`.cm-line:nth-child(${line})`, (element) => element.dataset.count ?? null);
  await page.waitForFunction(() => document.querySelectorAll('.cm-line[data-count]').length === 3);
  assert.deepEqual([await count(7), await count(12), await count(17), await count(6)],
    ['8/71 · fits', '35/71 · the bubble cuts it', '0/71 · fits', null]);

  // in a toon of UTF-8 strings a character beyond ASCII counts as its bytes
  await typeScript(page, HEAD + text('日本') + text('x'.repeat(72)));
  await page.locator('#problems li', { hasText: 'at most 71' }).waitFor();
  await page.waitForFunction(() => document.querySelector('.cm-line:nth-child(12)')?.dataset.count);
  assert.deepEqual([await count(7), await count(12)], ['2 characters, 6/71', '72/71 · too long']);
  await page.close();
});
