import { Renderer } from 'interactive-shader-format';

// The ISF shader on a WebGL canvas through the reference renderer, with the
// page's own clock in place of the renderer's wall clock, so that the wave
// can be paused and a frame can be drawn at a chosen time.
export class Effect {
  constructor(canvas, shaderSource) {
    // Unpremultiplied and kept after compositing: the saved PNG then holds
    // exactly the framebuffer's bytes, alpha included.
    this.gl = canvas.getContext('webgl', {
      alpha: true, premultipliedAlpha: false, preserveDrawingBuffer: true, antialias: false,
    });
    if (!this.gl) throw new Error('WebGL is not available in this browser, so the effect cannot be shown.');
    this.canvas = canvas;
    this.renderer = new Renderer(this.gl);
    this.renderer.loadSource(shaderSource);
    if (!this.renderer.valid) {
      const why = this.renderer.error && (this.renderer.error.message || this.renderer.error);
      throw new Error(`The ISF shader did not build: ${why}`);
    }
    this.time = 0;
    this.source = null;
    const effect = this;
    // The renderer calls this after it has reset its texture units and
    // before it binds its pass buffer, which takes the next free unit. An
    // input pushed earlier would sit on the unit the buffer then takes over
    // (the first frame would show black), so the input goes in here, once a
    // frame, which also takes a video's new frame.
    this.renderer.setDateUniforms = function setPageTimeAndInput() {
      this.setValue('TIME', effect.time);
      if (effect.source) this.setValue('inputImage', effect.source);
    };
  }

  setValue(name, value) {
    this.renderer.setValue(name, value);
  }

  draw(source) {
    this.source = source;
    this.renderer.draw(this.canvas);
  }

  // RGBA bytes of the framebuffer, rows from the top.
  readPixels() {
    const { width, height } = this.canvas;
    const bottomUp = new Uint8Array(width * height * 4);
    this.gl.readPixels(0, 0, width, height, this.gl.RGBA, this.gl.UNSIGNED_BYTE, bottomUp);
    const topDown = new Uint8Array(bottomUp.length);
    const row = width * 4;
    for (let y = 0; y < height; ++y) {
      topDown.set(bottomUp.subarray((height - 1 - y) * row, (height - y) * row), y * row);
    }
    return topDown;
  }
}
