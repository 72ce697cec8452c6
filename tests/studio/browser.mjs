// browser.mjs - what the studio's browser tests share: the built page
// served on this machine, Debian's Chromium driven by playwright-core (from
// the studio's own packages) with a profile of its own, the stage's pixels
// read from the canvas, and tnf's PNG stills decoded to compare them with.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { chromium } from '../../studio/node_modules/playwright-core/index.mjs';
import { serveFolder } from '../../studio/serve.mjs';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const PAGE_DIR = path.join(ROOT, 'build/studio/page');
export const INTRO_SCRIPT = fs.readFileSync(path.join(ROOT, 'host/resources/intro.txt'), 'utf8');

// The native tnf: TNF, or the first of the native builds' that is there.
export function findTnf(builds) {
  return process.env.TNF || builds.map((b) => path.join(ROOT, 'build', b, 'bin/tnf')).find((p) => fs.existsSync(p));
}

// The tests' tnf: the one make test has just built comes first.
export const TNF = findTnf(['native', 'native-release']);

export const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'studio-test-'));

// A script of many frames, each walking, speaking and standing as INTRO's
// do; frame k's text is on line 10 + 7k.
export function manyFrames(count) {
  const lines = ['title "Many frames"', 'design 750 500', 'speed 3', ''];
  for (let i = 0; i < count; i++) {
    lines.push(`frame ${i}`, `  at ${80 + (i * 137) % 600} ${100 + (i * 71) % 300}`, `  pose ${i % 8}`,
      '  seconds 3', `  blink ${i % 2}`, `  text "Frame ${i} says hello, and then a little more."`, '');
  }
  return lines.join('\n');
}

export function tnf(...args) {
  if (!TNF) throw new Error('no native tnf: build the native preset first, or set TNF');
  return execFileSync(TNF, args, { stdio: ['ignore', 'pipe', 'pipe'] });
}

// options go to the browser's context: a viewport, a deviceScaleFactor.
export async function openStudio(options = {}) {
  const server = await serveFolder(PAGE_DIR, 0);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'studio-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    ...options,
    executablePath: '/usr/bin/chromium',
    headless: true,
    acceptDownloads: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  return {
    context,
    address: `http://127.0.0.1:${server.address().port}/`,
    async close() {
      await context.close();
      server.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

export async function waitForState(page, ...states) {
  try {
    await page.waitForFunction((wanted) => wanted.includes(document.getElementById('stage').dataset.state),
      states, { timeout: 30000 });
  } catch (error) {
    const seen = await page.evaluate(() => `${document.getElementById('stage')?.dataset.state}: ` +
      `${document.getElementById('status')?.textContent} at ${location.href.slice(0, 60)}...${location.hash.slice(-10)}`);
    throw new Error(`waiting for ${states.join(' or ')}, the stage stays ${seen}`);
  }
}

// The stage canvas as RGBA bytes.
export async function stagePixels(page) {
  const { width, height, data } = await page.evaluate(() => {
    const canvas = document.getElementById('stage');
    const bytes = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, data: btoa(text) };
  });
  return { width, height, rgba: Buffer.from(data, 'base64') };
}

// An 8-bit RGB PNG, as tnf writes its stills, or RGBA, as the browser
// takes a screenshot, as RGBA bytes (a file or its bytes).
export function readPng(file) {
  const bytes = Buffer.isBuffer(file) ? file : fs.readFileSync(file);
  let channels = 3;
  let at = 8;
  let width = 0, height = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0) throw new Error('not 8-bit RGB or RGBA');
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? rows[y * stride + x - channels] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c;
      const nearest = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a
        : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
      const add = [0, a, b, (a + b) >> 1, nearest][filter];
      rows[y * stride + x] = (line[x] + add) & 0xFF;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; i++) {
    rgba[i * 4] = rows[i * channels];
    rgba[i * 4 + 1] = rows[i * channels + 1];
    rgba[i * 4 + 2] = rows[i * channels + 2];
    rgba[i * 4 + 3] = 255;
  }
  return { width, height, rgba };
}

// tnf preview's still of a toon or script at the seconds given.
export function previewStill(input, seconds, ...options) {
  const out = path.join(scratch, `still-${seconds}.png`);
  tnf('preview', input, out, '--at', String(seconds), ...options);
  return readPng(out);
}

// A picture as a 24-bit bottom-up BMP and as an 8-bit RGB PNG:
// colour(x, y) gives 0xRRGGBB.
export function pictureFiles(name, width, height, colour) {
  const stride = Math.ceil(width * 3 / 4) * 4;
  const bmp = Buffer.alloc(54 + stride * height);
  bmp.write('BM', 0, 'latin1');
  bmp.writeUInt32LE(bmp.length, 2);
  bmp.writeUInt32LE(54, 10);
  bmp.writeUInt32LE(40, 14);
  bmp.writeInt32LE(width, 18);
  bmp.writeInt32LE(height, 22);
  bmp.writeUInt16LE(1, 26);
  bmp.writeUInt16LE(24, 28);
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const c = colour(x, y);
      const at = 54 + (height - 1 - y) * stride + x * 3;
      bmp[at] = c & 0xFF;
      bmp[at + 1] = c >> 8 & 0xFF;
      bmp[at + 2] = c >> 16 & 0xFF;
      const p = y * (width * 3 + 1) + 1 + x * 3;
      raw[p] = c >> 16 & 0xFF;
      raw[p + 1] = c >> 8 & 0xFF;
      raw[p + 2] = c & 0xFF;
    }
  }
  const chunk = (type, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32 ? zlib.crc32(Buffer.concat([head.subarray(4), body])) : crc32(Buffer.concat([head.subarray(4), body])));
    return Buffer.concat([head, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  const png = Buffer.concat([Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]),
    chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
  const files = { bmp: path.join(scratch, `${name}.bmp`), png: path.join(scratch, `${name}.png`) };
  fs.writeFileSync(files.bmp, bmp);
  fs.writeFileSync(files.png, png);
  return files;
}

function crc32(bytes) {
  let crc = 0xFFFFFFFF;
  for (const b of bytes) {
    crc ^= b;
    for (let k = 0; k < 8; k++) crc = crc & 1 ? (crc >>> 1) ^ 0xEDB88320 : crc >>> 1;
  }
  return (crc ^ 0xFFFFFFFF) >>> 0;
}

// How many pixels differ, and the first that does.
export function differences(a, b) {
  if (a.width !== b.width || a.height !== b.height) return { count: Infinity, first: 'size' };
  let count = 0;
  let first = null;
  for (let i = 0; i < a.rgba.length; i += 4) {
    if (a.rgba[i] !== b.rgba[i] || a.rgba[i + 1] !== b.rgba[i + 1] || a.rgba[i + 2] !== b.rgba[i + 2]) {
      count++;
      if (!first) first = { x: (i / 4) % a.width, y: Math.floor(i / 4 / a.width) };
    }
  }
  return { count, first };
}

// The address of a script paused at the seconds given, as the page makes it.
export async function linkFor(page, script, seconds) {
  return page.evaluate(async ([text, at]) => {
    const bytes = new TextEncoder().encode(text);
    const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    const packed = new Uint8Array(await new Response(stream).arrayBuffer());
    let binary = '';
    for (const b of packed) binary += String.fromCharCode(b);
    const code = btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    return `#s=${code}${at === null ? '' : `&t=${at}`}`;
  }, [script, seconds]);
}

// Replaces the editor's whole text as a person pasting it would.
export async function typeScript(page, script) {
  await page.click('.cm-content');
  await page.keyboard.press('Control+A');
  await page.keyboard.insertText(script);
}

// The studio served and a browser opened for one test file, with INTRO's
// script written beside the scratch files; stopStudio closes both.
// A new tab that fails the test the moment the page throws.
export async function watchedPage(context) {
  const page = await context.newPage();
  page.on('pageerror', (error) => assert.fail(`the page threw: ${error.message}`));
  return page;
}

// Every tab closed and what the browser keeps for the page cleared, from a
// file of the page's origin that is not the page: the tab it was cleared
// from, still open.
export async function forgetEverything(studio) {
  for (const open of studio.context.pages()) await open.close();
  const page = await watchedPage(studio.context);
  await page.goto(`${studio.address}studio.css`);
  await page.evaluate(() => localStorage.clear());
  return page;
}

export async function startStudio() {
  const introFile = path.join(scratch, 'intro.txt');
  fs.writeFileSync(introFile, INTRO_SCRIPT);
  return { studio: await openStudio(), introFile };
}

export async function stopStudio(studio) {
  await studio?.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}

export function assertSamePixels(shown, expected, what) {
  const found = differences(shown, expected);
  assert.equal(found.count, 0, `${what}: ${found.count} pixels differ, the first at ${JSON.stringify(found.first)}`);
}
