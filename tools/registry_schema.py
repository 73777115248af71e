"""Checks scene data against the game's component registry before a generator writes it.

tools/registry.json is the registry as `busline --dump-registry` prints it: every component type
with its fields (type, default, reference, array, read-only) and operations. Every generator
passes each scene and template it is about to write through `problems()` (or `require()`), so a
misspelt component type, field or bound operation stops the generator with the file, the object
and the field named, instead of stopping the game when it loads the scene.

A field the copy marks `"required": true` (a reference its component cannot do without) must be
set. A template may leave it to the scene that instances it (an override "Path:Type.field"), so
the check runs on scenes: every template they instance is expanded, as the scene loader builds
it, with the instance's own components, children and overrides, and a required field still unset
(absent, null or an empty list) is reported with the object's path. A field without the key is
not required.

After a component gains, loses or renames a field, write the copy again from the build:

    python3 -m tools registry_copy build/asan/busline
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REGISTRY = os.path.join(HERE, "registry.json")
TEMPLATES = os.path.join(os.path.dirname(HERE), "assets", "templates")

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
    def problems(self, doc, where, templates=None, required=True):
        """Every problem of a scene ({"objects": [...]}) or a template (one object) as text.
        `templates` finds the templates a scene instances, for the required fields: a dict of
        name -> document (what a generator is about to write) and/or folders to read
        NAME.json from, in order (default: the repository's assets/templates). A scene that only
        shows things and plays nothing (a preview) passes `required=False`."""
        out = []
        if isinstance(doc, dict) and "objects" in doc:
            for key in doc:
                if key not in SCENE_KEYS:
                    out.append(f"{where}: unknown scene key '{key}'")
            for i, o in enumerate(doc["objects"]):
                self._object(o, where, "", out, i)
            if not out and required:
                out += self.unset_required(doc, where, templates)
        else:
            self._object(doc, where, "", out, 0)
        return out

    def require(self, doc, where, templates=None):
        """Exits the generator with every problem listed, before anything is written."""
        found = self.problems(doc, where, templates)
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

    # ------------------------------------------------------------------------------------------
    def required_fields(self, ctype):
        return [n for n, f in self.types.get(ctype, {}).get("fields", {}).items()
                if f.get("required") is True]

    def unset_required(self, scene, where, templates=None):
        """Required fields left unset in the scene as built, templates expanded (see above)."""
        find = _TemplateFinder(templates)
        out = []
        for i, o in enumerate(scene.get("objects", [])):
            node = self._expand(o, find, [], f"{where}: object {o.get('name', f'[{i}]')}", out)
            if node is not None:
                self._report_unset(node, "", where, out)
        return out

    def _expand(self, o, find, stack, at, out):
        """The object as the scene loader builds it: {"name", "components" (copies, overrides
        applied), "children"}; None where a template cannot be found."""
        if not isinstance(o, dict):
            return None
        if "template" in o:
            name = o["template"]
            if name in stack:
                out.append(f"{at}: template '{name}' instances itself")
                return None
            t = find(name)
            if t is None:
                return None  # the scene loader reports a missing template
            node = self._expand(t, find, stack + [name], at, out)
            if node is None:
                return None
            node["template"] = name
        else:
            node = {"name": None, "components": [], "children": []}
        if "name" in o:
            node["name"] = o["name"]
        node["components"] += [dict(c) for c in o.get("components", []) if isinstance(c, dict)]
        for child in o.get("children", []):
            c = self._expand(child, find, stack, at, out)
            if c is not None:
                node["children"].append(c)
        for key, value in (o.get("overrides") or {}).items() if "template" in o else ():
            if ":" not in key or "." not in key.split(":", 1)[1]:
                continue
            path, rest = key.split(":", 1)
            ctype, field = rest.split(".", 1)
            target = node
            for part in [p for p in path.split("/") if p]:
                target = next((c for c in target["children"] if c["name"] == part), None)
                if target is None:
                    break
            comp = target and next((c for c in target["components"] if c.get("type") == ctype),
                                   None)
            if comp is not None:
                comp[field] = value
        return node

    def _report_unset(self, node, parent, where, out):
        name = node["name"] or (f"<{node['template']}>" if node.get("template") else "GameObject")
        path = f"{parent}/{name}" if parent else name
        for c in node["components"]:
            for field in self.required_fields(c.get("type")):
                value = c.get(field)
                if value is None or value == []:
                    out.append(f"{where}: object '{path}' {c['type']}: required field '{field}' "
                               f"is not set")
        for child in node["children"]:
            self._report_unset(child, path, where, out)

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


class _TemplateFinder:
    """Template documents by name: from a dict of the ones being written, then from folders."""

    def __init__(self, templates):
        if templates is None:
            templates = [TEMPLATES]
        elif isinstance(templates, (str, dict)):
            templates = [templates]
        self.sources = list(templates)
        self.read = {}

    def __call__(self, name):
        if name in self.read:
            return self.read[name]
        doc = None
        for source in self.sources:
            if isinstance(source, dict):
                doc = source.get(name)
            else:
                try:
                    with open(os.path.join(source, name + ".json"), encoding="utf-8") as f:
                        doc = json.load(f)
                except (OSError, ValueError):
                    doc = None
            if doc is not None:
                break
        self.read[name] = doc
        return doc


_loaded = None


def registry():
    """The committed copy, read once per run."""
    global _loaded
    if _loaded is None:
        _loaded = Registry()
    return _loaded


def require(doc, where, templates=None):
    registry().require(doc, where, templates)


def problems(doc, where, templates=None, required=True):
    return registry().problems(doc, where, templates, required)


def default(type_name, field):
    """A field's default in the registry copy. A gameplay number the game keeps in a component
    field (a price, the seconds a filling adds) is read from here, never written again."""
    f = registry().types.get(type_name, {}).get("fields", {}).get(field)
    if f is None:
        raise SystemExit(f"{registry().path}: no field {type_name}.{field}; write the copy again "
                         f"with python3 -m tools registry_copy BUSLINE")
    return f["default"]


# Scenes that only show things and play nothing: their objectives stand idle without the HUD,
# the cameras and the bus they drive with, so what those need to play is not asked of them.
PREVIEW_SCENES = {"assets/scenes/WorldPreview.json"}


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
            rel = os.path.relpath(file, root)
            found += problems(json.load(f), rel, required=rel not in PREVIEW_SCENES)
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
