// The web page in headless Chromium: it loads with no console error and no
// request beyond its own origin; the picture follows the controls as the
// plug-in's frames do in `ffgl-host render`; the saved PNG holds the
// canvas's pixels; bad input (a corrupt image, a refused webcam, a lost
// WebGL context) shows a message and the page keeps running. Writes the
// README's screenshot.
//
//   node page.mjs FFGL_HOST PLUGIN WORK_DIR SCREENSHOT.png
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchBrowser, largestDifference, origin, readPng, servePage, sourceDir, webRequire } from './browser.mjs';

const [ffglHost, plugin, work, screenshot] = process.argv.slice(2);
if (!screenshot) {
  console.error('usage: node page.mjs FFGL_HOST PLUGIN WORK_DIR SCREENSHOT.png');
  process.exit(2);
}
const tolerance = 2;

rmSync(work, { recursive: true, force: true });
mkdirSync(work, { recursive: true });
const site = join(work, 'site');
execFileSync(process.execPath, [join(sourceDir, 'web', 'build.mjs'), '--outdir', site], { stdio: 'inherit' });

let runs = 0;
// The plug-in's first frame (the wave has not moved yet) with these values.
function pluginFrame(params, input) {
  const out = join(work, `plugin${runs++}.png`);
  const args = ['render', plugin, '--quiet', '-o', out];
  if (input) args.push('-i', input);
  for (const [name, value] of Object.entries(params)) args.push('-p', `${name}=${value}`);
  execFileSync(ffglHost, args, { stdio: ['ignore', 'inherit', 'inherit'] });
  return readPng(out);
}

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

const { context, close } = await launchBrowser();
const consoleErrors = [];
const outside = [];
try {
  await servePage(context, site, outside);
  const page = await context.newPage();
  page.on('console', (m) => { if (m.type() === 'error') consoleErrors.push(m.text()); });
  page.on('pageerror', (e) => consoleErrors.push(e.message));

  const nextFrame = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const canvasPixels = async () => {
    await nextFrame();
    const [width, height] = await page.evaluate(() => window.zentrelPage.size());
    const data = await page.evaluate(() => window.zentrelPage.readPixels());
    return { width, height, data: data && Buffer.from(data, 'base64') };
  };
  const matches = async (expected, what) => {
    const shown = await canvasPixels();
    if (!shown.data || shown.width !== expected.width || shown.height !== expected.height) {
      check(false, `${what}: canvas ${shown.width}x${shown.height} has no frame of ${expected.width}x${expected.height}`);
      return shown;
    }
    const d = largestDifference(shown.data, expected.data, expected.width);
    check(d.largest <= tolerance, `${what}: largest difference ${d.largest}/255`);
    return shown;
  };
  const message = page.locator('#message');

  await page.goto(`${origin}/`);
  await page.locator('input[name="Frequence"]').waitFor();
  await page.getByRole('button', { name: 'Pause' }).click();
  await page.getByRole('button', { name: 'Back to 0 s' }).click();
  check(await message.isHidden(), 'no message after loading');
  check(consoleErrors.length === 0, `no console error while loading ${consoleErrors.join(' | ')}`);
  check(await page.locator('#parameters output').first().textContent() === '0.500000',
    'Speed shows the display text 0.500000');
  const projectVersion = /project\(ZentrelFx VERSION ([0-9.]+)/.exec(
    readFileSync(join(sourceDir, 'CMakeLists.txt'), 'utf8'))[1];
  check(await page.locator('#version').textContent() === `Version ${projectVersion}.`,
    `the page shows the project version ${projectVersion}`);

  const atDefaults = await matches(pluginFrame({}), 'the test picture at the defaults as in ffgl-host');

  const frequence = page.locator('input[name="Frequence"]');
  await frequence.fill('0.7');
  check(await page.locator('label:has(input[name="Frequence"]) output').textContent() === '0.700000',
    'Frequence at 0.7 shows 0.700000');
  const moved = await matches(pluginFrame({ Frequence: 0.7 }), 'Frequence moved to 0.7 as in ffgl-host');
  check(largestDifference(moved.data, atDefaults.data, moved.width).largest > 50, 'moving the slider changed the picture');

  await page.locator('input[name="Threshold"]').fill('0.6');
  await page.locator('input[name="ProcessAlpha"]').check();
  check(await page.locator('label:has(input[name="ProcessAlpha"]) output').textContent() === '1.000000',
    'Process Alpha on shows 1.000000');
  await matches(pluginFrame({ Frequence: 0.7, Threshold: 0.6, 'Process Alpha': 1 }),
    'Threshold 0.6 with Process Alpha as in ffgl-host');
  await page.locator('input[name="ProcessAlpha"]').uncheck();
  await page.locator('input[name="Threshold"]').fill('0');

  // The saved PNG against the framebuffer it was taken from.
  const shown = await canvasPixels();
  const [download] = await Promise.all([page.waitForEvent('download'),
    page.getByRole('button', { name: 'Save frame as PNG' }).click()]);
  const savedPath = join(work, 'saved.png');
  await download.saveAs(savedPath);
  const saved = readPng(savedPath);
  check(saved.width === shown.width && saved.height === shown.height &&
    largestDifference(saved.data, shown.data, saved.width).largest === 0, 'the saved PNG holds the canvas exactly');

  const [shaderDownload] = await Promise.all([page.waitForEvent('download'),
    page.getByRole('link', { name: 'Download ZentrelFx.fs' }).click()]);
  check(shaderDownload.suggestedFilename() === 'ZentrelFx.fs', 'the shader downloads as ZentrelFx.fs');

  // No focus ring or hover on the last button clicked: the same bytes each run.
  await page.evaluate(() => document.activeElement && document.activeElement.blur());
  await page.mouse.move(1270, 790);
  await nextFrame();
  await page.screenshot({ path: screenshot, animations: 'disabled', caret: 'hide' });

  // An image the user opens: a small picture of its own size.
  const { PNG } = webRequire('pngjs');
  const opened = new PNG({ width: 96, height: 40 });
  for (let i = 0; i < 96 * 40; ++i) {
    opened.data.set([(i * 7) % 256, (i % 96) * 2, 255 - Math.floor(i / 96) * 6, 255], i * 4);
  }
  const openedPath = join(work, 'opened.png');
  writeFileSync(openedPath, PNG.sync.write(opened));
  await page.locator('#file').setInputFiles(openedPath);
  await page.waitForFunction(() => window.zentrelPage.size()[0] === 96);
  await matches(pluginFrame({ Frequence: 0.7 }, openedPath), 'an opened image as in ffgl-host');

  // A corrupt image: a message, and the picture before it stays on.
  await page.locator('#file').setInputFiles({ name: 'broken.png', mimeType: 'image/png', buffer: Buffer.from('no picture in here') });
  await message.waitFor({ state: 'visible' });
  check((await message.textContent()).includes('broken.png'), `a corrupt image is named in the message: ${await message.textContent()}`);
  await page.locator('input[name="Frequence"]').fill('0.2');
  await matches(pluginFrame({}, openedPath), 'after the corrupt image the page still follows its controls');
  await page.getByRole('button', { name: 'Play' }).click();
  const before = await page.locator('#time').textContent();
  await page.waitForTimeout(300);
  check(await page.locator('#time').textContent() !== before, 'the clock still runs after the corrupt image');
  await page.getByRole('button', { name: 'Pause' }).click();

  // A video file (made by ffmpeg) becomes the source at its own size; a
  // corrupt one gives a message and the video before it plays on.
  const clip = join(work, 'clip.webm');
  execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc2=size=160x90:rate=10', '-t', '2',
    '-c:v', 'libvpx', '-b:v', '200k', clip]);
  await page.locator('#file').setInputFiles(clip);
  await page.waitForFunction(() => window.zentrelPage.size()[0] === 160);
  check(await message.isHidden(), 'an opened video clears the message');
  const videoFrame = await canvasPixels();
  let low = 255;
  let high = 0;
  for (let i = 0; i < videoFrame.data.length; i += 4) {
    low = Math.min(low, videoFrame.data[i + 1]);
    high = Math.max(high, videoFrame.data[i + 1]);
  }
  check(videoFrame.height === 90 && high - low > 100, `an opened video is drawn through the effect (green ${low} to ${high})`);
  await page.locator('#file').setInputFiles({ name: 'broken.webm', mimeType: 'video/webm', buffer: Buffer.from('no video in here') });
  await message.waitFor({ state: 'visible' });
  check((await message.textContent()).includes('broken.webm'), `a corrupt video is named in the message: ${await message.textContent()}`);
  check((await page.evaluate(() => window.zentrelPage.size()))[0] === 160, 'after the corrupt video the video before it stays');

  await page.getByRole('button', { name: 'Test picture' }).click();
  check(await message.isHidden(), 'choosing the test picture clears the message');

  // The webcam, refused (headless Chromium has no camera and grants none).
  await page.getByRole('button', { name: 'Webcam' }).click();
  await message.waitFor({ state: 'visible' });
  check((await message.textContent()).includes('webcam'), `a refused webcam gives a message: ${await message.textContent()}`);
  await matches(pluginFrame({}), 'after the refused webcam the test picture stays');

  // The WebGL context lost and given back.
  await page.evaluate(() => { window.lose = document.getElementById('view').getContext('webgl').getExtension('WEBGL_lose_context'); window.lose.loseContext(); });
  await page.waitForFunction(() => document.getElementById('message').textContent.includes('lost'));
  check(true, 'a lost WebGL context gives a message');
  await page.evaluate(() => window.lose.restoreContext());
  await message.waitFor({ state: 'hidden' });
  await matches(pluginFrame({}), 'after the context comes back the effect is drawn again');

  const unexpected = consoleErrors.filter((e) => !e.includes('CONTEXT_LOST'));
  check(unexpected.length === 0, `no console error in the whole run ${unexpected.join(' | ')}`);
  check(outside.length === 0, `no request beyond the page's origin ${outside.join(' ')}`);
} finally {
  await close();
}

// A browser without WebGL: the message, and the rest of the page still there.
const noWebGL = await launchBrowser(['--disable-webgl']);
try {
  await servePage(noWebGL.context, site, outside);
  const page = await noWebGL.context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${origin}/`);
  const message = page.locator('#message');
  await message.waitFor({ state: 'visible' });
  check((await message.textContent()).includes('WebGL is not available'), `without WebGL the page says so: ${await message.textContent()}`);
  await page.locator('input[name="Phase"]').fill('0.25');
  check(await page.locator('label:has(input[name="Phase"]) output').textContent() === '0.250000',
    'without WebGL the controls still work');
  const [shaderDownload] = await Promise.all([page.waitForEvent('download'),
    page.getByRole('link', { name: 'Download ZentrelFx.fs' }).click()]);
  check(shaderDownload.suggestedFilename() === 'ZentrelFx.fs', 'without WebGL the shader still downloads');
  check(errors.length === 0, `without WebGL no script error ${errors.join(' | ')}`);
} finally {
  await noWebGL.close();
}
// A webcam that is there and allowed: Chromium's fake camera.
const withCamera = await launchBrowser(['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream']);
try {
  await servePage(withCamera.context, site, outside);
  const page = await withCamera.context.newPage();
  await page.goto(`${origin}/`);
  await page.locator('input[name="Frequence"]').waitFor();
  await page.getByRole('button', { name: 'Webcam' }).click();
  await page.waitForFunction(() => window.zentrelPage.size()[0] !== 640 || window.zentrelPage.size()[1] !== 360,
    null, { timeout: 10000 }).catch(() => {});
  const size = await page.evaluate(() => window.zentrelPage.size());
  check(size[1] !== 360 && await page.locator('#message').isHidden(),
    `the webcam becomes the source at its own size (${size[0]}x${size[1]})`);
} finally {
  await withCamera.close();
}
if (failures.length > 0) {
  console.log(`${failures.length} check(s) failed`);
  process.exit(1);
}
console.log(`all checks passed; screenshot: ${screenshot}`);
