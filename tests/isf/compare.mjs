// ZentrelFx.fs through the ISF reference renderer in Chromium against the
// FreeFrame GL plug-in through `ffgl-host render`, on the built-in test
// picture, for a table of parameter sets and times: every channel of every
// pixel within 2/255.
//
//   node compare.mjs FFGL_HOST PLUGIN ZentrelFx.fs WORK_DIR
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchBrowser, largestDifference, origin, readPng, servePage, sourceDir, webRequire } from '../web/browser.mjs';

const esbuild = webRequire('esbuild');

const [ffglHost, plugin, shaderPath, work] = process.argv.slice(2);
if (!work) {
  console.error('usage: node compare.mjs FFGL_HOST PLUGIN ZentrelFx.fs WORK_DIR');
  process.exit(2);
}
const tolerance = 2;
const width = 640;
const height = 360;

// Plug-in parameter values by display name; the frame k of a run at F
// frames per second is at k/F seconds. Speed sets how far the wave has run.
const cases = [
  { name: 'defaults', params: {}, fps: 30, frame: 0 },
  { name: 'defaults later (speed still)', params: {}, fps: 30, frame: 12 },
  { name: 'forwards at 8 rad/s', params: { Speed: 0.75, Phase: 0.1, Frequence: 0.7 }, fps: 30, frame: 15 },
  { name: 'backwards at 64 rad/s', params: { Speed: 0, Saturation: 0.9, RGBDecal: 0.3, Amplitude: 0.8 }, fps: 24, frame: 3 },
  { name: 'odd speed, long run', params: { Speed: 0.613, Frequence: 0.45, Range: 0.35 }, fps: 25, frame: 40 },
  { name: 'soft mask', params: { Threshold: 0.5, Range: 0.3, Frequence: 0.33 }, fps: 30, frame: 0 },
  { name: 'mask with alpha', params: { Threshold: 0.6, Amplitude: 0.7, 'Process Alpha': 1, Speed: 0.3 }, fps: 30, frame: 7 },
  { name: 'alpha waved, no mask', params: { 'Process Alpha': 1, Phase: 0.8, Range: 0.6 }, fps: 30, frame: 0 },
  { name: 'grey, flat wave', params: { Saturation: 0, Amplitude: 0, Range: 1 }, fps: 30, frame: 0 },
  { name: 'grey with decal', params: { Saturation: 0, RGBDecal: 1, Frequence: 1, Phase: 0 }, fps: 30, frame: 0 },
  { name: 'all at one', params: { Speed: 1, Phase: 1, Frequence: 1, Saturation: 1, RGBDecal: 1, Amplitude: 1, Range: 1, Threshold: 1, 'Process Alpha': 1 }, fps: 60, frame: 20 },
];

rmSync(work, { recursive: true, force: true });
mkdirSync(work, { recursive: true });

const shaderSource = readFileSync(shaderPath, 'utf8');
const header = JSON.parse(shaderSource.slice(shaderSource.indexOf('/*') + 2, shaderSource.indexOf('*/')));
const inputByLabel = Object.fromEntries(header.INPUTS.filter((i) => i.LABEL).map((i) => [i.LABEL, i]));

function pluginFrame(testCase, index) {
  const args = ['render', plugin, '--size', `${width}x${height}`, '--fps', String(testCase.fps),
    '--frames', String(testCase.frame + 1), '--quiet', '-o', join(work, `case${index}-%04d.png`)];
  for (const [name, value] of Object.entries(testCase.params)) args.push('-p', `${name}=${value}`);
  execFileSync(ffglHost, args, { stdio: ['ignore', 'inherit', 'inherit'] });
  return readPng(join(work, `case${index}-${String(testCase.frame).padStart(4, '0')}.png`));
}

function isfValues(params) {
  const values = {};
  for (const [label, value] of Object.entries(params)) {
    const input = inputByLabel[label];
    if (!input) throw new Error(`ZentrelFx.fs has no input labelled ${label}`);
    values[input.NAME] = input.TYPE === 'bool' ? (value >= 1 && value < 2 ? 1 : 0) : value;
  }
  return values;
}

await esbuild.build({
  entryPoints: [join(sourceDir, 'tests', 'isf', 'harness.js')],
  bundle: true, format: 'iife', outfile: join(work, 'harness.js'), logLevel: 'warning',
  nodePaths: [join(sourceDir, 'web', 'node_modules')],
  alias: { crypto: join(sourceDir, 'web', 'src', 'crypto-shim.cjs') },
});
writeFileSync(join(work, 'index.html'), '<!doctype html><link rel="icon" href="data:,"><script src="harness.js"></script>');

const { context, close } = await launchBrowser();
let worst = 0;
let failed = 0;
try {
  const outside = [];
  await servePage(context, work, outside);
  const page = await context.newPage();
  await page.goto(`${origin}/`);
  for (const [index, testCase] of cases.entries()) {
    const expected = pluginFrame(testCase, index);
    const time = testCase.frame / testCase.fps;
    const actual = await page.evaluate(([src, values, t, w, h]) => window.renderISF(src, values, t, w, h),
      [shaderSource, isfValues(testCase.params), time, width, height]);
    const d = largestDifference(Buffer.from(actual, 'base64'), expected.data, width);
    worst = Math.max(worst, d.largest);
    const ok = d.largest <= tolerance;
    if (!ok) failed += 1;
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${testCase.name} (t=${time.toFixed(4)} s): largest difference ${d.largest}/255` +
      (d.largest > 0 ? ` at (${d.x}, ${d.y}) ${d.channel}` : ''));
  }
  if (outside.length > 0) throw new Error(`requests outside the page: ${outside.join(', ')}`);
} finally {
  await close();
}
console.log(`largest difference over ${cases.length} cases: ${worst}/255 (allowed ${tolerance})`);
process.exit(failed > 0 ? 1 : 0);
