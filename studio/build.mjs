// build.mjs - bundles the studio page with esbuild:
//   node build.mjs WASM_DIR OUT_DIR
// WASM_DIR holds the module's tumbo.js and tumbo.wasm. OUT_DIR gets the
// folder that is served (index.html, studio.css, studio.js, tumbo.wasm) and
// the self-contained tumbo-studio.html: the same page with its style, its
// code and the module inlined, which works opened from disk.
import * as esbuild from 'esbuild';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const [wasmDir, outDir] = process.argv.slice(2).map((p) => path.resolve(p));
if (!wasmDir || !outDir) {
  console.error('usage: node build.mjs WASM_DIR OUT_DIR');
  process.exit(2);
}

// The module's glue is imported by the page as 'tumbo-module'.
const tumboModule = {
  name: 'tumbo-module',
  setup(build) {
    build.onResolve({ filter: /^tumbo-module$/ }, () => ({ path: path.join(wasmDir, 'tumbo.js') }));
  },
};

// The worker's code, bundled with its own instance of the module, is
// imported by the page as the text 'tumbo-worker': it starts the worker from
// a blob, which serves the page opened from disk as well as the one served.
const tumboWorker = {
  name: 'tumbo-worker',
  setup(build) {
    build.onResolve({ filter: /^tumbo-worker$/ }, () => ({ path: 'worker', namespace: 'tumbo-worker' }));
    build.onLoad({ filter: /.*/, namespace: 'tumbo-worker' }, async () => {
      const worker = await esbuild.build({
        entryPoints: [path.join(here, 'page', 'worker.js')],
        bundle: true,
        // a classic worker: a module worker cannot be started from a page
        // opened from disk
        format: 'iife',
        // the module's glue reads its own address, which here is the worker's
        define: { 'import.meta.url': 'self.location.href' },
        target: 'es2022',
        minify: true,
        write: false,
        plugins: [tumboModule],
        logLevel: 'warning',
      });
      return { contents: worker.outputFiles[0].text, loader: 'text' };
    });
  },
};

fs.mkdirSync(outDir, { recursive: true });
const result = await esbuild.build({
  entryPoints: [path.join(here, 'page', 'main.js')],
  bundle: true,
  format: 'esm',
  target: 'es2022',
  minify: true,
  write: false,
  loader: { '.txt': 'text' },
  plugins: [tumboModule, tumboWorker],
  logLevel: 'warning',
});
const code = result.outputFiles[0].text;
const html = fs.readFileSync(path.join(here, 'page', 'index.html'), 'utf8');
const css = fs.readFileSync(path.join(here, 'page', 'studio.css'), 'utf8');
const wasm = fs.readFileSync(path.join(wasmDir, 'tumbo.wasm'));

fs.writeFileSync(path.join(outDir, 'studio.js'), code);
fs.writeFileSync(path.join(outDir, 'index.html'), html);
fs.writeFileSync(path.join(outDir, 'studio.css'), css);
fs.writeFileSync(path.join(outDir, 'tumbo.wasm'), wasm);

const linkTag = '<link rel="stylesheet" href="studio.css">';
const scriptTag = '<script type="module" src="studio.js"></script>';
if (!html.includes(linkTag) || !html.includes(scriptTag)) throw new Error('index.html lost its style or script tag');
const inline = html
  .replace(linkTag, () => `<style>\n${css}</style>`)
  .replace(scriptTag, () =>
    `<script id="tumbo-wasm" type="application/octet-stream">${wasm.toString('base64')}</script>\n` +
    `<script type="module">${code.replace(/<\/script/gi, '<\\/script')}</script>`);
fs.writeFileSync(path.join(outDir, 'tumbo-studio.html'), inline);
