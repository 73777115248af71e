"""The generators' check against the registry copy: a scene with a misspelt type, field or
operation is refused with the object and the field named, and the shipped scenes pass."""
import json
import os
import tempfile
import unittest

from tools import registry_schema

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def scene(*components, overrides=None):
    bus = {"name": "Bus", "components": list(components)}
    objects = [{"name": "World", "children": [bus]}]
    if overrides:
        objects.append({"template": "hud_controls", "id": "hud", "overrides": overrides})
    return {"objects": objects}


class RegistrySchema(unittest.TestCase):
    def setUp(self):
        self.reg = registry_schema.registry()

    def problems(self, doc):
        return self.reg.problems(doc, "Test.json")

    def test_misspelt_names_are_refused_with_object_and_field(self):
        cases = [
            (scene({"type": "AudioSource", "volumne": 0.5}),
             "Test.json: object 'World/Bus' AudioSource: unknown field 'volumne'"),
            (scene({"type": "AudioSorce", "volume": 0.5}),
             "Test.json: object 'World/Bus': unknown component type 'AudioSorce'"),
            (scene({"type": "Button", "onClick": [
                {"target": {"ref": "x"}, "component": "GameplayScript", "op": "okButonClicked"}]}),
             "field 'onClick'[0]: GameplayScript has no operation 'okButonClicked'"),
            (scene({"type": "ParkingScript", "parkingfill": {"ref": "x", "component": "Imgae"}}),
             "field 'parkingfill': unknown component type 'Imgae'"),
            (scene({"type": "Animation", "playing": True}),
             "field 'playing': the field is read-only"),
            (scene({"type": "AudioSource", "loop": 1}), "field 'loop': expected true or false"),
            (scene({"type": "BoxCollider", "size": [1, 2]}), "field 'size': expected a Vec3"),
            (scene(overrides={"Gear:Button.onClik": []}),
             "object '<hud_controls>' override Button: unknown field 'onClik'"),
            (scene(overrides={"Controls1.actve": False}), "'actve' is not an object key"),
        ]
        for doc, expected in cases:
            with self.subTest(expected=expected):
                found = self.problems(doc)
                self.assertEqual(len(found), 1, found)
                self.assertIn(expected, found[0])

    def test_the_field_list_is_offered(self):
        (found,) = self.problems(scene({"type": "ObjectDropScript", "objectDorp": None}))
        self.assertIn("(the fields of ObjectDropScript: objectDrop)", found)

    def test_a_generator_writes_nothing_after_a_problem(self):
        with self.assertRaises(SystemExit):
            self.reg.require(scene({"type": "AudioSource", "volumne": 0.5}), "Test.json")

    def test_the_shipped_generated_scenes_pass(self):
        for rel in ("assets/scenes/GamePlay.json", "assets/scenes/MainMenu.json",
                    "assets/scenes/WorldPreview.json", "assets/templates/level_groups.json",
                    "assets/templates/world_map.json"):
            with open(os.path.join(ROOT, rel), encoding="utf-8") as f:
                doc = json.load(f)
            with self.subTest(scene=rel):
                required = rel not in registry_schema.PREVIEW_SCENES
                self.assertEqual(self.reg.problems(doc, rel, required=required), [])

    def test_a_marker_whose_component_exists_must_be_wired(self):
        from tools.world import levels
        from tools.world.geometry import Node
        saved = list(levels.WAITING)
        try:
            levels.WAITING.clear()
            g = Node("Level1")
            levels._marker(g, "DropZone", (0, 0, 0), 0, "ObjectDropScript")
            levels._marker(g, "Quay", (0, 0, 0), 0, "parkingAtPoint",
                           needs=("FerryCrossing",))
            levels._marker(g, "Ferry", (0, 0, 0), 0, "FerryCrossing")
            self.assertEqual(levels.waiting_problems(self.reg.types),
                             ["Level1/DropZone: ObjectDropScript is registered now; wire it "
                              "instead of leaving a marker"])
        finally:
            levels.WAITING[:] = saved



def field(name, kind, required=None, reference=True):
    f = {"name": name, "type": kind, "default": None, "reference": reference, "array": False,
         "readOnly": False}
    if required is not None:
        f["required"] = required
    return f


# A station that cannot work without its bar and its camera, and whose sign is optional (no key)
# and whose lamp says outright that it is not required.
FAKE_REGISTRY = {"types": {
    "Station": {"base": None, "ops": [], "fields": [
        field("bar", "Image", True), field("camera", "GameObject", True),
        field("sign", "GameObject"), field("lamp", "GameObject", False),
        field("price", "int", reference=False)]},
    "Image": {"base": None, "ops": [], "fields": []},
}}


class RequiredFields(unittest.TestCase):
    """A scene object whose component leaves a required reference unset is reported; a template
    may leave it to the scene's override."""

    def setUp(self):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        path = os.path.join(tmp.name, "registry.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(FAKE_REGISTRY, f)
        self.reg = registry_schema.Registry(path)
        self.bar = {"ref": "bar", "component": "Image"}
        # A template with the station one level down and its bar left to the instancing scene.
        self.templates = {"depot": {"name": "Depot", "children": [
            {"name": "Pump", "components": [{"type": "Station", "camera": {"path": "Cam"}}]}]}}

    def unset(self, objects):
        return self.reg.problems({"objects": objects}, "Test.json", self.templates)

    def test_unset_required_references_are_named_with_object_and_field(self):
        station = {"type": "Station", "price": 100}
        cases = [
            ("absent", dict(station, camera={"path": "Cam"}), ["bar"]),
            ("null", dict(station, bar=None, camera={"path": "Cam"}), ["bar"]),
            ("both", station, ["bar", "camera"]),
            ("set", dict(station, bar=self.bar, camera={"path": "Cam"}), []),
        ]
        for what, comp, fields in cases:
            with self.subTest(what):
                found = self.unset([{"name": "Yard", "children": [
                    {"name": "Pump", "components": [comp]}]}])
                self.assertEqual(found, [f"Test.json: object 'Yard/Pump' Station: required field "
                                         f"'{f}' is not set" for f in fields])

    def test_a_field_without_the_key_or_marked_false_is_not_required(self):
        self.assertEqual(self.unset([{"name": "Pump", "components": [
            {"type": "Station", "bar": self.bar, "camera": {"path": "Cam"}}]}]), [])

    def test_a_template_leaves_the_field_to_the_scene_override(self):
        wired = {"template": "depot", "overrides": {"Pump:Station.bar": self.bar}}
        self.assertEqual(self.unset([wired]), [])
        self.assertEqual(self.unset([{"template": "depot", "name": "North"}]),
                         ["Test.json: object 'North/Pump' Station: required field 'bar' is not "
                          "set"])
        # Through a template inside a template, by the path from the outer instance.
        self.templates["yard"] = {"name": "Yard", "children": [{"template": "depot"}]}
        self.assertEqual(self.unset([{"template": "yard", "overrides": {
            "Depot/Pump:Station.bar": self.bar}}]), [])
        self.assertEqual(len(self.unset([{"template": "yard", "overrides": {
            "Depot/Pump:Station.lamp": None}}])), 1)
        # The template on its own is not reported: a scene may still wire it.
        self.assertEqual(self.reg.problems(self.templates["depot"], "depot.json"), [])


if __name__ == "__main__":
    unittest.main()
