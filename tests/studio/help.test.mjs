// help.test.mjs - the help on the studio page in Debian's Chromium: the
// reference agrees with tnf --help on the keywords and the limits and draws
// the poses of the character on the stage; completion, hover and a
// problem's keywords lead to it; "New" gives the example toon.
//   node --test tests/studio/help.test.mjs   (after make studio-page and a native tnf)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { watchedPage, scratch, tnf, startStudio, stopStudio, waitForState, linkFor, typeScript } from './browser.mjs';

const SCRIPT = 'design 400 300\nspeed 3\n\nframe 0\n  at 200 150\n  pose 3\n  seconds 2\n  text "Hi"\n';

let studio;

before(async () => ({ studio } = await startStudio()));
after(() => stopStudio(studio));

async function openScript(script) {
  const page = await watchedPage(studio.context);
  await page.goto(studio.address + await linkFor(page, script, null));
  await waitForState(page, 'playing');
  return page;
}

function editorText(page) {
  return page.$$eval('.cm-line', (lines) => lines.map((line) => line.textContent).join('\n'));
}

function referenceLine(page, keyword) {
  return page.$eval(`#ref-${keyword} + dd`, (entry) => entry.textContent);
}

// The help's lines for a statement or an option: the one that names it and
// those that go on from it, indented further.
function helpBlock(help, name) {
  const lines = help.split('\n');
  const first = lines.findIndex((line) => new RegExp(`^\\s*${name}\\b`).test(line));
  assert.ok(first >= 0, `tnf --help names ${name}`);
  const indent = /^\s*/.exec(lines[first])[0].length;
  let last = first + 1;
  while (last < lines.length && /^\s*/.exec(lines[last])[0].length > indent + 2 && lines[last].trim()) last++;
  return lines.slice(first, last).join('\n');
}

const numbers = (text) => text.match(/\d+/g) ?? [];

test('the reference names the keywords and limits tnf --help gives, and draws the poses of the character on the stage', async () => {
  const help = tnf('--help').toString();
  const helpKeywords = [...help.matchAll(/^ {2}([a-z]+)(?= [A-Z"])/gm)].map((found) => found[1]);
  const page = await openScript(SCRIPT);
  const reference = page.locator('#reference');
  assert.equal(await reference.isVisible(), false);
  await page.click('#reference-toggle');
  await reference.waitFor();
  const keywords = await page.$$eval('#reference dt[id^=ref-]', (entries) => entries.map((e) => e.id.slice(4)));
  assert.deepEqual([...keywords].sort(), [...new Set(helpKeywords)].sort());

  const limits = await page.$$eval('#reference li[data-keyword]',
    (items) => items.map((item) => ({ name: item.dataset.help ?? item.dataset.keyword, text: item.textContent })));
  assert.ok(limits.some((l) => l.text.includes('at most 71 characters')), 'the text limit, said one way');
  for (const { name, text } of limits) {
    const said = numbers(helpBlock(help, name));
    for (const n of numbers(text)) assert.ok(said.includes(n), `${text} (tnf --help: ${helpBlock(help, name)})`);
  }

  // the poses are the palette's pictures, for Tumbo and again for Rivet
  const pictures = (where) => page.$$eval(`${where} canvas`, (canvases) => canvases.map((c) => c.toDataURL()));
  await page.waitForFunction(() => document.querySelectorAll('#reference-poses canvas').length === 8);
  assert.deepEqual(await page.$$eval('#reference-poses figcaption', (captions) => captions.map((c) => c.textContent)),
    [0, 1, 2, 3, 4, 5, 6, 7].map((pose) => `pose ${pose}`));
  const tumbo = await pictures('#reference-poses');
  assert.deepEqual(tumbo, await pictures('#poses'));
  assert.equal(new Set(tumbo).size, 8);
  await page.click('input[name=character][value=rivet]');
  await page.waitForFunction((before) => document.querySelector('#reference-poses canvas')?.toDataURL() !== before, tumbo[0]);
  assert.deepEqual(await pictures('#reference-poses'), await pictures('#poses'));

  // a keyword a problem names, quoted or as its statement's word, opens the
  // reference at its entry
  const problems = [
    [SCRIPT.replace('  seconds 2\n', ''), "'seconds'", 'seconds'],
    [SCRIPT.replace('pose 3', 'pose x'), 'pose', 'pose'],
  ];
  for (const [script, link, keyword] of problems) {
    await page.click('#reference-toggle');
    await reference.waitFor({ state: 'hidden' });
    await typeScript(page, script);
    await page.locator('#problems li.error a.ref', { hasText: link }).click();
    await reference.waitFor();
    assert.deepEqual(await page.$$eval('#reference .sought', (entries) => entries.map((e) => e.id)), [`ref-${keyword}`]);
  }
  await page.close();
});

test('completion offers the keywords with their line of the reference, and a whole frame block numbered next', async () => {
  const page = await openScript(SCRIPT);
  await page.click('.cm-content');
  await page.keyboard.press('Control+End');
  await page.keyboard.press('Control+Space');
  const menu = page.locator('.cm-tooltip-autocomplete');
  await menu.waitFor();
  const labels = await menu.locator('.cm-completionLabel').allTextContents();
  const keywords = await page.$$eval('#reference dt[id^=ref-]', (entries) => entries.map((e) => e.id.slice(4)));
  assert.deepEqual([...labels].sort(), [...keywords, 'frame block'].sort());
  await page.keyboard.press('Escape');

  await page.keyboard.type('spe');
  await menu.locator('.cm-completionLabel', { hasText: 'speed' }).waitFor();
  assert.equal(await page.textContent('.cm-completionInfo'), await referenceLine(page, 'speed'));
  await page.keyboard.press('Escape');

  // at the start of a line, or after a field's indentation: the block
  // starts the line, its fields indented under it
  for (const indent of ['', '  ']) {
    await typeScript(page, SCRIPT + indent);
    await page.waitForFunction(() => document.querySelectorAll('#timeline li').length === 1);
    await page.keyboard.press('Control+End');
    await page.keyboard.type('fr');
    await menu.locator('li', { hasText: 'frame block' }).click();
    const added = (await editorText(page)).slice(SCRIPT.length);
    assert.match(added, /^frame 1\n {2}at \d+ \d+\n {2}pose \d\n {2}seconds \d+\n {2}text ""$/, JSON.stringify(indent));
    await page.waitForFunction(() => document.querySelectorAll('#timeline li').length === 2);
    assert.deepEqual(await page.locator('#problems li').allTextContents(), []);
  }
  await page.close();
});

test('hover on a keyword shows its line of the reference', async () => {
  const page = await openScript(SCRIPT);
  for (const keyword of ['speed', 'pose']) {
    await page.locator('.cm-line span', { hasText: new RegExp(`^${keyword}$`) }).hover();
    const tip = page.locator('.cm-tooltip-hover');
    await tip.waitFor();
    assert.ok((await tip.textContent()).includes(await referenceLine(page, keyword)), keyword);
    await page.mouse.move(0, 0);
    await tip.waitFor({ state: 'detached' });
  }
  await page.close();
});

test('"New" gives the example toon, clean for the page and tnf check, one undo step from the script before', async () => {
  const page = await openScript(SCRIPT);
  const example = await page.textContent('#reference pre');
  const exampleFile = path.join(scratch, 'example.txt');
  fs.writeFileSync(exampleFile, example);
  tnf('compile', exampleFile, `${exampleFile}.tnf`);
  assert.match(tnf('check', `${exampleFile}.tnf`).toString(), /^0 problems, 0 warnings;/m);

  // an edited script, and an emptied editor
  for (const before of [SCRIPT.replace('pose 3', 'pose 5'), '']) {
    await typeScript(page, before);
    if (!before) await page.keyboard.press('Backspace');
    // compiled: one frame on the stage, or the empty script's error
    await page.waitForFunction((empty) => (empty ? document.querySelectorAll('#problems li.error').length
      : document.querySelectorAll('#timeline li').length) === 1, !before);
    await page.click('#new');
    assert.equal(await editorText(page), example);
    // compiled, with nothing to say
    await page.waitForFunction(() => document.querySelectorAll('#timeline li').length === 2 &&
      document.getElementById('stage').width === 640 && !document.querySelector('#problems li'));
    await page.click('.cm-content');
    await page.keyboard.press('Control+z');
    assert.equal(await editorText(page), before);
  }
  await page.close();
});
