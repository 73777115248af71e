#!/usr/bin/env python3
"""Writes the language table, assets/resources/My/lang.txt: every wording the scene generators
give through `localized` (tools/lang/texts.py) and the fixed ones of tools/lang/fixed_texts.py,
one `key=Chinese=English` line each, sorted by key.

It runs the generators' scene builders (reading the level table under --out, as they do) rather
than their output, so the table always matches what the scenes name. A generator that puts text
on screen joins by calling `localized` and being listed in BUILDERS.

    python3 -m tools lang            # under the repository
    python3 -m tools lang --out DIR  # read and write under DIR/assets
"""
import argparse
import os

from tools.lang import fixed_texts, texts
from tools.menu import make_menu
from tools.scenes import make_gameplay

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
TABLE = os.path.join("assets", "resources", "My", "lang.txt")

# Each is called with the output root; what it builds records its wordings.
BUILDERS = [
    lambda root: make_menu.scene(),
    lambda root: make_gameplay.build(root),
]


def collect(root):
    for build in BUILDERS:
        build(root)
    fixed_texts.record_all()
    return texts.entries()


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=ROOT, help="the folder whose assets/ is read and written")
    args = ap.parse_args()
    rows = collect(args.out)
    out = os.path.join(args.out, TABLE)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write(texts.table_text(rows))
    print(f"wrote {out} ({len(rows)} keys)")


if __name__ == "__main__":
    main()
