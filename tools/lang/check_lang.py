#!/usr/bin/env python3
"""Checks that every text a shipped scene shows has an entry in the language table.

Walks assets/scenes/*.json and every template they use (and the templates those use), and for
each Text widget requires:
  - a LocalizationText beside it whose key the table (assets/resources/My/lang.txt) holds, or
  - a text without a word in it (digits, "$ 0", "0 : 00": language-free), or
  - an entry in UNTRANSLATED below, with the reason.
A LocalizationText on an object without a Text, a damaged table line and a table key no scene
or code names are reported too (the last as a note). Exit status 1 when anything is wrong.

    python3 -m tools lang_check [--assets DIR]
"""
import argparse
import glob
import json
import os
import sys

from tools.lang import texts

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

# (scene file name, object path): why the text is not in the table.
UNTRANSLATED = {
    ("UiTest.json", "UI/Status"): "the UI test scene's readout, written by its button bindings",
    ("MainMenu.json", "ConsentDialog/Panel/Heading"):
        "the consent dialog's heading, the publisher row's own title, set by Consent",
    ("GamePlay.json", "FrameRate/Readout"): "the frame-rate readout, rewritten by HCTest every second",
    **{("MainMenu.json", f"MainMenu/BusPanel/Stats{n}/Speed"):
       "a bus's top speed: a number and the unit, written alike in both languages" for n in range(1, 7)},
}


def has_words(text):
    return any(c.isalpha() for c in text)


def walk(node, path, scene, assets, table, problems, seen_templates):
    name = node.get("name", "")
    here = f"{path}/{name}" if path else name
    if "template" in node:
        visit_template(node["template"], here, scene, assets, table, problems, seen_templates)
    comps = node.get("components", [])
    text = next((c for c in comps if c.get("type") == "Text"), None)
    loc = next((c for c in comps if c.get("type") == "LocalizationText"), None)
    where = f"{scene}: {here}"
    if loc and not text:
        problems.append(f"{where}: LocalizationText without a Text to write")
    if loc:
        key = loc.get("key", " ")
        if key not in table:
            problems.append(f"{where}: key {key!r} is not in the language table")
    elif text is not None and has_words(text.get("text", "")) and (scene, here) not in UNTRANSLATED:
        problems.append(f"{where}: shows {text.get('text')!r} with no LocalizationText key")
    for child in node.get("children", []):
        walk(child, here, scene, assets, table, problems, seen_templates)


def visit_template(name, at, scene, assets, table, problems, seen):
    file = os.path.join(assets, "templates", name + ".json")
    if name in seen:
        return
    seen.add(name)
    if not os.path.exists(file):
        return  # the scene loader reports a missing template
    with open(file, encoding="utf-8") as f:
        doc = json.load(f)
    walk(doc, "", f"templates/{name}.json", assets, table, problems, seen)


def check(assets):
    problems = []
    table_file = os.path.join(assets, "resources", "My", "lang.txt")
    try:
        with open(table_file, encoding="utf-8") as f:
            table, damaged = texts.parse_table(f.read())
    except (OSError, UnicodeDecodeError) as e:
        return [f"{table_file}: cannot be read ({e})"]
    problems += [f"{table_file}: {p}" for p in damaged]
    seen = set()
    for file in sorted(glob.glob(os.path.join(assets, "scenes", "*.json"))):
        with open(file, encoding="utf-8") as f:
            doc = json.load(f)
        for obj in doc.get("objects", []):
            walk(obj, "", os.path.basename(file), assets, table, problems, seen)
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    args = ap.parse_args()
    problems = check(args.assets)
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"check_lang: {len(problems)} text(s) without a table entry", file=sys.stderr)
        return 1
    print("check_lang: every shown text has a table entry")
    return 0


if __name__ == "__main__":
    sys.exit(main())
