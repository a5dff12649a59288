// The built-in test picture of ffgl-host, drawn the same way, byte for byte:
// colour bars at 75 % over a hue sweep over a grey ramp, so the page and the
// host show the effect on the same pixels.
const bars = [[191, 191, 191], [191, 191, 0], [0, 191, 191], [0, 191, 0],
  [191, 0, 191], [191, 0, 0], [0, 0, 191], [16, 16, 16]];

function hueToRgb(hue) {
  const h = hue * 6.0;
  const sector = Math.trunc(h) % 6;
  const f = h - Math.floor(h);
  return [[1, f, 0], [1 - f, 1, 0], [0, 1, f], [0, 1 - f, 1], [f, 0, 1], [1, 0, 1 - f]][sector];
}

function toByte(value) {
  return Math.min(255, Math.max(0, Math.floor(value * 255.0 + 0.5)));
}

// RGBA bytes, rows from the top.
export function testPicturePixels(width, height) {
  const pixels = new Uint8ClampedArray(width * height * 4);
  const barsEnd = Math.trunc(height * 6 / 10);
  const hueEnd = Math.trunc(height * 8 / 10);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const at = (y * width + x) * 4;
      let rgb;
      if (y < barsEnd) {
        rgb = bars[Math.trunc(x * 8 / width)];
      } else if (y < hueEnd) {
        rgb = hueToRgb(x / width).map(toByte);
      } else {
        const grey = toByte(width > 1 ? x / (width - 1) : 0);
        rgb = [grey, grey, grey];
      }
      pixels.set(rgb, at);
      pixels[at + 3] = 255;
    }
  }
  return pixels;
}

export function makeTestPicture(width = 640, height = 360) {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  canvas.getContext('2d').putImageData(
    new ImageData(testPicturePixels(width, height), width, height), 0, 0);
  return canvas;
}
