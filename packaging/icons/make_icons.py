#!/usr/bin/env python3
"""Writes the program's icon at the hicolor theme sizes, from the same drawing as the
window's pictures (resources/make_header.py):
  hicolor/<N>x<N>/apps/quillmere.png   for N in 16, 32, 48, 64, 128, 256, 512
Run it again after changing the drawing:
    python3 packaging/icons/make_icons.py
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "resources"))

import make_header  # noqa: E402

SIZES = (16, 32, 48, 64, 128, 256, 512)


def main():
    picture = make_header.draw()
    for size in SIZES:
        folder = os.path.join(HERE, "hicolor", f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "quillmere.png"), "wb") as f:
            f.write(picture.downsampled(size).png_bytes())


if __name__ == "__main__":
    main()
