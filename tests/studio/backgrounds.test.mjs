// backgrounds.test.mjs - every kind of BMP picture the stage reads, opened
// as the background in Debian's Chromium: a tiny picture of known colours
// written here for each, and the stage before him showing it tiled.
//   node --test tests/studio/backgrounds.test.mjs   (after make studio-page and a native tnf)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { watchedPage, startStudio, stopStudio, waitForState, stagePixels, linkFor } from './browser.mjs';

const WIDTH = 3, HEIGHT = 2;  // rows padded at every depth but 32 bits
const RGB = 0, BITFIELDS = 3;

const SIX_COLOURS = [0x102030, 0xF0E0D0, 0x00FF00, 0x808080, 0xFF0000, 0x0000FF];
// what 5, 6, 4 and 10 bits of a channel hold exactly
const FIVE_BITS = [0x000000, 0xFFFFFF, 0x840000, 0x008400, 0x000084, 0xFF84FF];
const FIVE_SIX_FIVE = [0x000000, 0xFFFFFF, 0x840000, 0x008200, 0x000084, 0x84FF00];
const FOUR_BITS = [0x000000, 0xFFFFFF, 0x880000, 0x008800, 0x000088, 0xFF88FF];
const TEN_BITS = [0x000000, 0xFFFFFF, 0x800000, 0x008000, 0x000080, 0xFF80FF];
const TWO_COLOURS = [0x2040C0, 0xF0D000, 0x2040C0, 0xF0D000, 0xF0D000, 0x2040C0];

// header: 12 the old header, 40, 108 or 124; masks: red, green, blue and
// alpha; used: the palette's colours, 0 as many as the depth has; colours:
// as the stage shows them, the top row first.
const KINDS = [
  { name: '1-bit, old header', header: 12, bits: 1, colours: TWO_COLOURS },
  { name: '1-bit', header: 40, bits: 1, colours: TWO_COLOURS },
  { name: '4-bit, six colours', header: 40, bits: 4, used: 6, colours: SIX_COLOURS },
  { name: '4-bit, top-down', header: 40, bits: 4, topDown: true, colours: SIX_COLOURS },
  { name: '8-bit', header: 40, bits: 8, colours: SIX_COLOURS },
  { name: '8-bit, old header', header: 12, bits: 8, colours: SIX_COLOURS },
  { name: '8-bit, six colours, V5 header', header: 124, bits: 8, used: 6, colours: SIX_COLOURS },
  { name: '16-bit 5-5-5', header: 40, bits: 16, colours: FIVE_BITS },
  { name: '16-bit 5-6-5 fields', header: 40, bits: 16, fields: [0xF800, 0x07E0, 0x001F, 0], colours: FIVE_SIX_FIVE },
  { name: '16-bit 4-4-4-4 fields, V4 header, top-down', header: 108, bits: 16, fields: [0x0F00, 0x00F0, 0x000F, 0xF000],
    topDown: true, colours: FOUR_BITS },
  { name: '24-bit, old header', header: 12, bits: 24, colours: SIX_COLOURS },
  { name: '24-bit', header: 40, bits: 24, colours: SIX_COLOURS },
  { name: '24-bit, top-down', header: 40, bits: 24, topDown: true, colours: SIX_COLOURS },
  { name: '32-bit', header: 40, bits: 32, colours: SIX_COLOURS },
  { name: '32-bit fields, red highest', header: 40, bits: 32, fields: [0xFF000000, 0x00FF0000, 0x0000FF00, 0],
    colours: SIX_COLOURS },
  { name: '32-bit fields and alpha, V5 header, top-down', header: 124, bits: 32,
    fields: [0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000], topDown: true, colours: SIX_COLOURS },
  { name: '32-bit 10-10-10 fields, V4 header', header: 108, bits: 32, fields: [0x3FF00000, 0x000FFC00, 0x000003FF, 0],
    colours: TEN_BITS },
  // masks in the header that a picture without fields leaves unread
  { name: '32-bit, V5 header of masks unread', header: 124, bits: 32, masks: [0x000000FF, 0x0000FF00, 0x00FF0000, 0],
    colours: SIX_COLOURS },
];

// The kind's picture as a BMP file: up to 8 bits its colours are the
// palette, in the order they come; above, each channel is taken to its
// mask's bits and the bits outside the masks are set to stray values.
function writeBmp({ header, bits, fields, masks = fields, topDown = false, used = 0, colours }) {
  const palette = [...new Set(colours)];
  const core = header === 12;
  const entry = core ? 3 : 4;
  const entries = bits > 8 ? 0 : used || 1 << bits;
  const masksAfter = fields && header === 40 ? 12 : 0;
  const tableAt = 14 + header;
  const bitsAt = tableAt + masksAfter + entries * entry;
  const rowBytes = Math.ceil(WIDTH * bits / 32) * 4;
  const bmp = Buffer.alloc(bitsAt + rowBytes * HEIGHT);
  bmp.write('BM', 0, 'latin1');
  bmp.writeUInt32LE(bmp.length, 2);
  bmp.writeUInt32LE(bitsAt, 10);
  bmp.writeUInt32LE(header, 14);
  if (core) {
    bmp.writeUInt16LE(WIDTH, 18);
    bmp.writeUInt16LE(HEIGHT, 20);
    bmp.writeUInt16LE(1, 22);
    bmp.writeUInt16LE(bits, 24);
  } else {
    bmp.writeInt32LE(WIDTH, 18);
    bmp.writeInt32LE(topDown ? -HEIGHT : HEIGHT, 22);
    bmp.writeUInt16LE(1, 26);
    bmp.writeUInt16LE(bits, 28);
    bmp.writeUInt32LE(fields ? BITFIELDS : RGB, 30);
    bmp.writeUInt32LE(used, 46);
    if (masks) masks.slice(0, header > 40 ? 4 : 3).forEach((mask, c) => bmp.writeUInt32LE(mask >>> 0, 54 + 4 * c));
  }
  palette.slice(0, entries).forEach((colour, i) => bmp.writeUIntLE(colour, tableAt + masksAfter + i * entry, 3));
  const channels = fields ?? (bits === 16 ? [0x7C00, 0x03E0, 0x001F] : [0xFF0000, 0x00FF00, 0x0000FF]);
  for (let y = 0; y < HEIGHT; y++) {
    const row = bitsAt + rowBytes * (topDown ? y : HEIGHT - 1 - y);
    for (let x = 0; x < WIDTH; x++) {
      const colour = colours[y * WIDTH + x];
      if (bits <= 8) {
        const at = row + Math.floor(x * bits / 8);
        bmp[at] |= palette.indexOf(colour) << (8 - bits - x * bits % 8);
      } else if (bits === 24) {
        bmp.writeUIntLE(colour, row + 3 * x, 3);
      } else {
        let raw = BigInt((x + y) % 2 ? 0xFFFFFFFF : 0x5A5A5A5A);
        channels.slice(0, 3).forEach((mask, c) => {
          let shift = 0;
          while (!((mask >>> shift) & 1)) shift++;
          const largest = mask >>> shift;
          const channel = colour >> (16 - 8 * c) & 0xFF;
          raw = raw & ~BigInt(mask >>> 0) | BigInt(Math.floor((channel * largest + 127) / 255)) << BigInt(shift);
        });
        bmp.writeUIntLE(Number(raw & (bits === 16 ? 0xFFFFn : 0xFFFFFFFFn)), row + bits / 8 * x, bits / 8);
      }
    }
  }
  return bmp;
}

let studio;

before(async () => ({ studio } = await startStudio()));
after(() => stopStudio(studio));

test('every kind of BMP is the background in its own colours, tiled', async () => {
  const page = await watchedPage(studio.context);
  // paused before he enters: the stage is the background alone
  await page.goto(studio.address + await linkFor(page, 'design 120 80\nspeed 5\nframe\n  at 40 20\n  pose 3\n  seconds 1\n', 0));
  await waitForState(page, 'paused');
  const corner = (rgb) => page.waitForFunction((wanted) => {
    const [r, g, b] = document.getElementById('stage').getContext('2d').getImageData(0, 0, 1, 1).data;
    return (r << 16 | g << 8 | b) === wanted;
  }, rgb);
  for (const kind of KINDS) {
    // from a plain colour each time, so a picture like the one before is seen to come
    await page.click('input[name=background][value=colour]');
    await corner(0x336699);
    await page.setInputFiles('#background-picture', { name: 'kind.bmp', mimeType: 'image/bmp', buffer: writeBmp(kind) });
    await page.waitForFunction(() => document.querySelector('input[name=background][value=picture]').checked
      || /cannot/.test(document.getElementById('status').textContent));
    assert.doesNotMatch(await page.textContent('#status'), /cannot/, kind.name);
    await corner(kind.colours[0]);
    const { width, height, rgba } = await stagePixels(page);
    let wrong = null;
    for (let y = 0; y < height && !wrong; y++) {
      for (let x = 0; x < width && !wrong; x++) {
        const at = (y * width + x) * 4;
        const shown = rgba[at] << 16 | rgba[at + 1] << 8 | rgba[at + 2];
        const colour = kind.colours[y % HEIGHT * WIDTH + x % WIDTH];
        if (shown !== colour) wrong = `(${x}, ${y}) is ${shown.toString(16)}, not ${colour.toString(16)}`;
      }
    }
    assert.equal(wrong, null, kind.name);
  }
  await page.close();
});
