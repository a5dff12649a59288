import { Parser } from 'interactive-shader-format';
import { Effect } from './effect.js';
import { makeTestPicture } from './testPicture.js';

const maxSide = 1920;  // larger pictures are scaled down for the canvas
const canvas = document.getElementById('view');
const message = document.getElementById('message');
const controls = document.getElementById('parameters');
const playButton = document.getElementById('play');
const timeReadout = document.getElementById('time');

const testPicture = makeTestPicture();
let source = testPicture;
let stream = null;  // the webcam's, while it is the source
let effect = null;
let shaderSource = '';
let values = {};
let playing = true;
let time = 0;
let lastTick = null;

function showMessage(text) {
  message.textContent = text;
  message.hidden = false;
}

function clearMessage() {
  message.textContent = '';
  message.hidden = true;
}

// What the plug-in's host shows for a value: printf's "%f" of the f32.
function displayText(value) {
  return Math.fround(Number(value)).toFixed(6);
}

function buildControls(inputs) {
  for (const input of inputs) {
    if (input.TYPE === 'image') continue;
    const row = document.createElement('label');
    row.className = 'parameter';
    const name = document.createElement('span');
    name.textContent = input.LABEL || input.NAME;
    const readout = document.createElement('output');
    let control;
    if (input.TYPE === 'bool') {
      control = document.createElement('input');
      control.type = 'checkbox';
      control.checked = !!input.DEFAULT;
      values[input.NAME] = control.checked ? 1 : 0;
      control.addEventListener('change', () => setValue(input.NAME, control.checked ? 1 : 0, readout));
    } else {
      control = document.createElement('input');
      control.type = 'range';
      control.min = input.MIN ?? 0;
      control.max = input.MAX ?? 1;
      control.step = 0.001;
      control.value = input.DEFAULT;
      values[input.NAME] = Number(input.DEFAULT);
      control.addEventListener('input', () => setValue(input.NAME, Number(control.value), readout));
    }
    control.name = input.NAME;
    readout.textContent = displayText(values[input.NAME]);
    row.append(name, control, readout);
    controls.append(row);
  }
}

function setValue(name, value, readout) {
  values[name] = value;
  readout.textContent = displayText(value);
  if (effect) effect.setValue(name, value);
}

function startEffect() {
  try {
    effect = new Effect(canvas, shaderSource);
    for (const [name, value] of Object.entries(values)) effect.setValue(name, value);
    clearMessage();
  } catch (error) {
    effect = null;
    showMessage(error.message);
  }
}

function fitCanvas(width, height) {
  const scale = Math.min(1, maxSide / Math.max(width, height));
  canvas.width = Math.max(1, Math.round(width * scale));
  canvas.height = Math.max(1, Math.round(height * scale));
}

function stopWebcam() {
  if (stream) for (const track of stream.getTracks()) track.stop();
  stream = null;
}

function useSource(element, width, height) {
  if (element !== source && source instanceof HTMLVideoElement) source.pause();
  if (element.srcObject !== stream) stopWebcam();
  source = element;
  fitCanvas(width, height);
  clearMessage();
}

async function openFile(file) {
  const url = URL.createObjectURL(file);
  if (file.type.startsWith('video/')) {
    const video = document.createElement('video');
    video.muted = true;
    video.loop = true;
    video.playsInline = true;
    video.addEventListener('loadeddata', () => {
      useSource(video, video.videoWidth, video.videoHeight);
      video.play().catch(() => {});
    }, { once: true });
    video.addEventListener('error', () => {
      showMessage(`"${file.name}" could not be played as a video by this browser; the previous picture stays.`);
    }, { once: true });
    video.src = url;
    return;
  }
  const image = new Image();
  image.src = url;
  try {
    await image.decode();
    useSource(image, image.naturalWidth, image.naturalHeight);
  } catch {
    showMessage(`"${file.name}" could not be decoded as an image by this browser; the previous picture stays.`);
  } finally {
    URL.revokeObjectURL(url);  // a decoded image keeps its pixels
  }
}

async function openWebcam() {
  try {
    if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) {
      throw new Error('this browser offers no camera access here');
    }
    const newStream = await navigator.mediaDevices.getUserMedia({ video: true, audio: false });
    stopWebcam();
    stream = newStream;
    const video = document.createElement('video');
    video.muted = true;
    video.playsInline = true;
    video.srcObject = stream;
    await video.play();
    useSource(video, video.videoWidth, video.videoHeight);
  } catch (error) {
    showMessage(`The webcam could not be opened (${error.name || 'Error'}: ${error.message}); the previous picture stays.`);
  }
}

function tick(now) {
  if (lastTick !== null && playing) time += (now - lastTick) / 1000;
  lastTick = now;
  timeReadout.textContent = `${time.toFixed(2)} s`;
  // The renderer takes a video only once it has enough data (not while a
  // looping file seeks back, say); until then the last frame stays up.
  const sourceReady = !(source instanceof HTMLVideoElement) || source.readyState === 4;
  if (effect && sourceReady && !effect.gl.isContextLost()) {
    effect.time = time;
    effect.draw(source);
  }
  requestAnimationFrame(tick);
}

function savePng() {
  canvas.toBlob((blob) => {
    if (!blob) {
      showMessage('The frame could not be saved as PNG.');
      return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = `zentrelfx-${time.toFixed(2)}s.png`;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }, 'image/png');
}

function wireUp() {
  playButton.addEventListener('click', () => {
    playing = !playing;
    playButton.textContent = playing ? 'Pause' : 'Play';
  });
  document.getElementById('rewind').addEventListener('click', () => { time = 0; });
  document.getElementById('test-picture').addEventListener('click', () => {
    useSource(testPicture, testPicture.width, testPicture.height);
  });
  const fileInput = document.getElementById('file');
  fileInput.addEventListener('change', () => {
    if (fileInput.files.length > 0) openFile(fileInput.files[0]);
    fileInput.value = '';
  });
  document.getElementById('webcam').addEventListener('click', openWebcam);
  document.getElementById('save').addEventListener('click', savePng);
  canvas.addEventListener('webglcontextlost', (event) => {
    event.preventDefault();  // asks the browser to restore it
    effect = null;
    showMessage('The WebGL context was lost; the effect comes back when the browser restores it.');
  });
  canvas.addEventListener('webglcontextrestored', startEffect);
}

// The project's version travels in the shader's own header (VSN), so the
// page shows the version of the shader it runs.
function showVersion(source) {
  const begin = source.indexOf('/*');
  const end = source.indexOf('*/');
  try {
    const version = JSON.parse(source.slice(begin + 2, end)).VSN;
    if (version) document.getElementById('version').textContent = `Version ${version}.`;
  } catch {
    // A header the parser accepted but JSON does not: no version to show.
  }
}

async function main() {
  wireUp();
  fitCanvas(testPicture.width, testPicture.height);
  try {
    const response = await fetch('ZentrelFx.fs');
    if (!response.ok) throw new Error(`HTTP ${response.status}`);
    shaderSource = await response.text();
  } catch (error) {
    showMessage(`ZentrelFx.fs could not be loaded (${error.message}).`);
    return;
  }
  const parser = new Parser();
  parser.parse(shaderSource);
  if (!parser.valid) {
    showMessage(`ZentrelFx.fs could not be read: ${parser.error.message || parser.error}`);
    return;
  }
  showVersion(shaderSource);
  buildControls(parser.inputs);
  startEffect();
  requestAnimationFrame(tick);
}

function toBase64(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

// For the browser tests: the framebuffer as RGBA rows from the top, in
// base64 (quick to hand over).
window.zentrelPage = {
  readPixels: () => (effect ? toBase64(effect.readPixels()) : null),
  size: () => [canvas.width, canvas.height],
};

main();
