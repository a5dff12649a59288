// Debian's Chromium, headless, driven by playwright-core, with WebGL from
// its software renderer; and a page served to it from a folder through
// Playwright's request routing, so no server and no network are involved.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const sourceDir = resolve(fileURLToPath(import.meta.url), '..', '..', '..');
// The npm packages live with the page, under web/node_modules.
export const webRequire = createRequire(join(sourceDir, 'web', 'package.json'));
try {
  webRequire.resolve('playwright-core');
} catch {
  console.error('web/node_modules is missing: run scripts/install-deps.sh (it runs npm ci in web/)');
  process.exit(1);
}

export const origin = 'http://localhost:8000';

const chromiumArgs = [
  '--headless', '--no-sandbox', '--disable-gpu', '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run',
];

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.map': 'application/json',
  '.fs': 'text/plain', '.png': 'image/png',
};

// A fresh profile each time, removed again on close.
export async function launchBrowser(extraArgs = []) {
  const { chromium } = webRequire('playwright-core');
  const profile = mkdtempSync(join(tmpdir(), 'zentrel-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [...chromiumArgs, ...extraArgs],
    viewport: { width: 1280, height: 800 },
    acceptDownloads: true,
  });
  const close = async () => {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { context, close };
}

// Serves `dir` at `origin`; any request elsewhere is refused and recorded.
export async function servePage(context, dir, outside) {
  await context.route('**/*', (route) => {
    const url = new URL(route.request().url());
    if (url.origin !== origin) {
      outside.push(url.href);
      return route.abort();
    }
    const path = join(dir, decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname));
    try {
      return route.fulfill({ status: 200, contentType: types[extname(path)] || 'application/octet-stream',
        body: readFileSync(path) });
    } catch {
      return route.fulfill({ status: 404, body: 'not found' });
    }
  });
}

// RGBA rows from the top, as pngjs decodes them.
export function readPng(path) {
  const { PNG } = webRequire('pngjs');
  const png = PNG.sync.read(readFileSync(path));
  return { width: png.width, height: png.height, data: png.data };
}

// Largest difference of any channel of any pixel, and where.
export function largestDifference(a, b, width) {
  if (a.length !== b.length) throw new Error(`sizes differ: ${a.length} and ${b.length} bytes`);
  let largest = 0;
  let at = 0;
  for (let i = 0; i < a.length; ++i) {
    const d = Math.abs(a[i] - b[i]);
    if (d > largest) { largest = d; at = i; }
  }
  const pixel = Math.floor(at / 4);
  return { largest, x: pixel % width, y: Math.floor(pixel / width), channel: 'RGBA'[at % 4] };
}
