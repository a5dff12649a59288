"""Counts the rows of a screenshot region in which a slider's filled part
shows: runs of pixel rows holding the fill colour, each a slider. A panel
that failed to load shows none.

  slider_rows.py SCREENSHOT.png X Y WIDTH HEIGHT R,G,B"""

import subprocess
import sys


def main(path, x, y, width, height, colour):
    x, y, width, height = int(x), int(y), int(width), int(height)
    fill = bytes(int(c) for c in colour.split(","))
    pixels = subprocess.run(
        ["ffmpeg", "-v", "error", "-i", path, "-vf", f"crop={width}:{height}:{x}:{y}",
         "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
        capture_output=True, check=True).stdout
    stride = width * 3
    rows = [any(pixels[row * stride + i:row * stride + i + 3] == fill for i in range(0, stride, 3))
            for row in range(height)]
    print(sum(1 for i, filled in enumerate(rows) if filled and (i == 0 or not rows[i - 1])))


if __name__ == "__main__":
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    main(*sys.argv[1:])
