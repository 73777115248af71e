"""Checks scene data against the game's component registry before a generator writes it.

tools/registry.json is the registry as `busline --dump-registry` prints it: every component type
with its fields (type, default, reference, array, read-only) and operations. Every generator
passes each scene and template it is about to write through `problems()` (or `require()`), so a
misspelt component type, field or bound operation stops the generator with the file, the object
and the field named, instead of stopping the game when it loads the scene.

After a component gains, loses or renames a field, write the copy again from the build:

    python3 -m tools registry_copy build/asan/busline
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REGISTRY = os.path.join(HERE, "registry.json")

# What an object of a scene or template may carry besides its components (engine/scene/scene_builder.h).
OBJECT_KEYS = {"id", "name", "tag", "active", "persistent", "position", "rotation", "scale",
               "components", "children", "template", "overrides", "comment"}
# Keys of a component entry that are not fields.
COMPONENT_KEYS = {"type", "enabled", "comment"}
SCENE_KEYS = {"objects", "name", "comment"}

_NUMBER_LISTS = {"Vec2": (2,), "Vec3": (3,), "Vec4": (4,), "Quat": (3,), "Color": (3, 4)}


def _is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


class Registry:
    def __init__(self, path=REGISTRY):
        try:
            with open(path, encoding="utf-8") as f:
                doc = json.load(f)
        except (OSError, ValueError) as e:
            raise SystemExit(f"{path}: cannot read the registry copy ({e}); write it with "
                             f"python3 -m tools registry_copy BUSLINE")
        self.path = path
        self.types = {}
        for name, t in doc["types"].items():
            self.types[name] = {"base": t["base"],
                                "fields": {f["name"]: f for f in t["fields"]},
                                "ops": {o["name"]: o for o in t["ops"]}}

    # ------------------------------------------------------------------------------------------
    def problems(self, doc, where):
        """Every problem of a scene ({"objects": [...]}) or a template (one object) as text."""
        out = []
        if isinstance(doc, dict) and "objects" in doc:
            for key in doc:
                if key not in SCENE_KEYS:
                    out.append(f"{where}: unknown scene key '{key}'")
            for i, o in enumerate(doc["objects"]):
                self._object(o, where, "", out, i)
        else:
            self._object(doc, where, "", out, 0)
        return out

    def require(self, doc, where):
        """Exits the generator with every problem listed, before anything is written."""
        found = self.problems(doc, where)
        if found:
            for p in found:
                print(f"schema: {p}", file=sys.stderr)
            sys.exit(f"{where}: {len(found)} problem(s) against {os.path.relpath(self.path)}; "
                     f"nothing written")

    # ------------------------------------------------------------------------------------------
    def _object(self, o, where, parent, out, index):
        if not isinstance(o, dict):
            out.append(f"{where}: object {parent or '/'}[{index}] is not an object")
            return
        name = o.get("name") or (f"<{o['template']}>" if "template" in o else f"[{index}]")
        path = f"{parent}/{name}" if parent else name
        at = f"{where}: object '{path}'"
        for key in o:
            if key not in OBJECT_KEYS:
                out.append(f"{at}: unknown key '{key}'")
        for c in o.get("components", []):
            self._component(c, at, out)
        for key, value in o.get("overrides", {}).items():
            self._override(key, value, at, out)
        for i, child in enumerate(o.get("children", [])):
            self._object(child, where, path, out, i)

    def _component(self, c, at, out):
        ctype = c.get("type") if isinstance(c, dict) else None
        if ctype not in self.types:
            out.append(f"{at}: unknown component type '{ctype}'")
            return
        for key, value in c.items():
            if key in COMPONENT_KEYS:
                continue
            self._field(ctype, key, value, f"{at} {ctype}", out)

    def _override(self, key, value, at, out):
        # "Path:Type.field" sets a field of a component inside the template; "Path.key" an
        # object key.
        where = f"{at} override '{key}'"
        if ":" in key:
            rest = key.split(":", 1)[1]
            if "." not in rest:
                out.append(f"{where}: expected \"Path:Type.field\"")
                return
            ctype, field = rest.split(".", 1)
            if ctype not in self.types:
                out.append(f"{where}: unknown component type '{ctype}'")
                return
            self._field(ctype, field, value, f"{at} override {ctype}", out)
        elif "." in key:
            okey = key.rsplit(".", 1)[1]
            if okey not in OBJECT_KEYS or okey in ("components", "children", "overrides"):
                out.append(f"{where}: '{okey}' is not an object key an override may set")
        else:
            out.append(f"{where}: expected \"Path:Type.field\" or \"Path.active\"")

    def _field(self, ctype, name, value, at, out):
        f = self.types[ctype]["fields"].get(name)
        if f is None:
            known = ", ".join(sorted(self.types[ctype]["fields"]))
            out.append(f"{at}: unknown field '{name}' (the fields of {ctype}: {known})")
            return
        where = f"{at} field '{name}'"
        if f["readOnly"]:
            out.append(f"{where}: the field is read-only")
            return
        if f["array"]:
            if not isinstance(value, list):
                out.append(f"{where}: expected a list of {f['type']}")
                return
            for i, v in enumerate(value):
                self._value(f, v, f"{where}[{i}]", out)
        else:
            self._value(f, value, where, out)

    def _value(self, f, v, where, out):
        kind = f["type"]
        if f["reference"]:
            if kind == "OpBinding":
                self._binding(v, where, out)
            elif kind == "VehicleWheel":
                self._vehicle_wheel(v, where, out)
            elif v is not None:
                self._reference(v, where, out)
            return
        wrong = None
        if kind == "bool" and not isinstance(v, bool):
            wrong = "true or false"
        elif kind == "int" and (not isinstance(v, int) or isinstance(v, bool)):
            wrong = "an integer"
        elif kind in ("float", "double") and not _is_number(v):
            wrong = "a number"
        elif kind == "string" and not isinstance(v, str):
            wrong = "a string"
        elif kind in _NUMBER_LISTS:
            sizes = _NUMBER_LISTS[kind]
            ok = isinstance(v, list) and len(v) in sizes and all(_is_number(x) for x in v)
            if kind == "Color":
                ok = ok or (isinstance(v, str) and v.startswith("#") and len(v) in (7, 9))
            if not ok:
                wrong = f"a {kind} ({' or '.join(str(s) for s in sizes)} numbers)"
        if wrong:
            out.append(f"{where}: expected {wrong}, found {json.dumps(v, ensure_ascii=False)}")

    def _reference(self, v, where, out):
        if not isinstance(v, dict) or not (isinstance(v.get("ref"), str) or
                                           isinstance(v.get("path"), str)):
            out.append(f"{where}: a reference is {{\"ref\": id}} or {{\"path\": \"A/B\"}}, found "
                       f"{json.dumps(v, ensure_ascii=False)}")
            return
        comp = v.get("component")
        if comp is not None and comp not in self.types:
            out.append(f"{where}: unknown component type '{comp}'")

    def _vehicle_wheel(self, v, where, out):
        """A vehicle's wheel: {"collider": REF, "visual": REF, "steer", "drive", "handbrake"}."""
        if not isinstance(v, dict) or "collider" not in v:
            out.append(f"{where}: a wheel is {{\"collider\": REF, \"visual\": REF, \"steer\": bool, "
                       f"\"drive\": bool, \"handbrake\": bool}}")
            return
        for key, value in v.items():
            if key in ("collider", "visual"):
                if value is not None:
                    self._reference(value, f"{where} {key}", out)
            elif key in ("steer", "drive", "handbrake"):
                if not isinstance(value, bool):
                    out.append(f"{where}: '{key}' expected true or false")
            else:
                out.append(f"{where}: unknown wheel key '{key}'")

    def _binding(self, v, where, out):
        if not isinstance(v, dict):
            out.append(f"{where}: a binding is {{\"target\", \"component\", \"op\"}}")
            return
        for key in v:
            if key not in ("target", "component", "op", "arg"):
                out.append(f"{where}: unknown binding key '{key}'")
        if "target" in v and v["target"] is not None:
            self._reference(v["target"], f"{where} target", out)
        comp, op = v.get("component"), v.get("op")
        if comp not in self.types:
            out.append(f"{where}: unknown component type '{comp}'")
            return
        info = self.types[comp]["ops"].get(op)
        if info is None:
            known = ", ".join(sorted(self.types[comp]["ops"]))
            out.append(f"{where}: {comp} has no operation '{op}' (its operations: {known})")
        elif "arg" in v and info["arity"] == 0:
            out.append(f"{where}: {comp}.{op} takes no argument")


_loaded = None


def registry():
    """The committed copy, read once per run."""
    global _loaded
    if _loaded is None:
        _loaded = Registry()
    return _loaded


def require(doc, where):
    registry().require(doc, where)


def problems(doc, where):
    return registry().problems(doc, where)


def main():
    """Checks the committed scenes and templates (or the files named) against the copy."""
    import argparse
    import glob
    root = os.path.dirname(HERE)
    ap = argparse.ArgumentParser(description=main.__doc__)
    ap.add_argument("files", nargs="*", help="scene or template files (default: every one under "
                                             "assets/scenes and assets/templates)")
    args = ap.parse_args()
    files = args.files or sorted(glob.glob(os.path.join(root, "assets", "scenes", "*.json")) +
                                 glob.glob(os.path.join(root, "assets", "templates", "*.json")))
    found = []
    for file in files:
        with open(file, encoding="utf-8") as f:
            found += problems(json.load(f), os.path.relpath(file, root))
    for p in found:
        print(f"schema: {p}", file=sys.stderr)
    if found:
        print(f"schema: {len(found)} problem(s) in {len(files)} files against "
              f"{os.path.relpath(REGISTRY, root)}", file=sys.stderr)
        return 1
    print(f"schema: {len(files)} scenes and templates agree with {os.path.relpath(REGISTRY, root)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
