// Renders an ISF filter once with the reference renderer on the page's test
// picture, at given input values and TIME, and hands back the framebuffer.
import { Renderer } from 'interactive-shader-format';
import { makeTestPicture } from '../../web/src/testPicture.js';

window.renderISF = (shaderSource, values, time, width, height) => {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const gl = canvas.getContext('webgl', { premultipliedAlpha: false, preserveDrawingBuffer: true, antialias: false });
  if (!gl) throw new Error('no WebGL');
  const renderer = new Renderer(gl);
  renderer.loadSource(shaderSource);
  if (!renderer.valid) throw new Error(`shader did not build: ${JSON.stringify(renderer.error)}`);
  for (const [name, value] of Object.entries(values)) renderer.setValue(name, value);
  const picture = makeTestPicture(width, height);
  // Called after the renderer resets its texture units and before its pass
  // buffer takes one: the input pushed here keeps unit 0 to itself.
  renderer.setDateUniforms = function fixedTimeAndInput() {
    this.setValue('TIME', time);
    this.setValue('inputImage', picture);
  };
  renderer.draw(canvas);
  const bottomUp = new Uint8Array(width * height * 4);
  gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, bottomUp);
  // GL's rows start at the bottom, PNG's at the top.
  const topDown = new Uint8Array(bottomUp.length);
  const row = width * 4;
  for (let y = 0; y < height; ++y) topDown.set(bottomUp.subarray((height - 1 - y) * row, (height - y) * row), y * row);
  gl.getExtension('WEBGL_lose_context')?.loseContext();
  return toBase64(topDown);
};

// Bytes cross to the test as base64: a plain array of numbers is several
// times slower to serialise.
function toBase64(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}
