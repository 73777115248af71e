#!/usr/bin/env python3
"""Checks that two PNGs show the same picture: at most LIMIT pixels (default 0.1 % of them) may
differ by more than 2 in a channel.

    png_same.py A.png B.png [LIMIT]"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_check import read_png  # noqa: E402


def main():
    a, b = read_png(sys.argv[1]), read_png(sys.argv[2])
    (w, h, ca, ra), (w2, h2, cb, rb) = a, b
    if (w, h) != (w2, h2):
        sys.exit(f"{sys.argv[2]}: {w2}x{h2}, not {w}x{h} like {sys.argv[1]}")
    limit = int(sys.argv[3]) if len(sys.argv) > 3 else w * h // 1000
    differing, box = 0, [w, h, -1, -1]
    for y in range(h):
        la, lb = ra[y], rb[y]
        if la == lb and ca == cb:
            continue
        for x in range(w):
            pa, pb = la[x * ca:x * ca + 3], lb[x * cb:x * cb + 3]
            if max(abs(pa[i] - pb[i]) for i in range(3)) > 2:
                differing += 1
                box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
    if differing > limit:
        sys.exit(f"{sys.argv[1]} and {sys.argv[2]}: {differing} pixels differ (at most {limit}), "
                 f"between ({box[0]}, {box[1]}) and ({box[2]}, {box[3]})")
    print(f"{os.path.basename(sys.argv[1])}: the same ({differing} pixels differ)")


if __name__ == "__main__":
    main()
