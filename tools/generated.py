"""What the generators outside tools/world share: a material file's contents and writing the
generated files under an output folder."""

import json


def material_doc(colour, kind="lit"):
    """A material: a colour, lit or unlit; lit ones are drawn instanced where they can be."""
    doc = {"kind": kind, "color": colour}
    if kind == "lit":
        doc["enableInstancing"] = True
    return doc


def material_text(colour, kind="lit"):
    return json.dumps(material_doc(colour, kind), indent=2) + "\n"


def write_files(out, files):
    """Writes {relative path: text} under `out` (a pathlib.Path) and says how many."""
    for where, text in files.items():
        path = out / where
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
    print(f"wrote {len(files)} files under {out / 'assets'}")
