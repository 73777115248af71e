"""The shipped keys' one table: the hand-written driving controls agree with it, and a control
that drifts from it or names an action it lacks is reported with its object."""
import copy
import json
import os
import unittest

from tools import key_bindings

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def control(action, keys):
    return {"type": "KeyControl", "keys": keys, "mode": "hold", "action": action}


class KeyBindings(unittest.TestCase):
    def test_the_shipped_driving_controls_agree(self):
        with open(os.path.join(ROOT, "assets", "templates", "hud_controls.json"), encoding="utf-8") as f:
            hud = json.load(f)
        self.assertEqual(key_bindings.disagreements(hud, "HUD"), [])

    def test_drift_is_reported_with_the_object(self):
        ok = {"name": "HUD", "children": [
            {"name": "Gear", "components": [control("Gear", key_bindings.keys("Gear"))]},
            {"name": "Controls1", "children": [
                {"name": "Left", "components": [{"type": "Image"}, control("SteerLeft", ["Left", "A", "PadLeft"])]}]},
            # A control without an action is no binding and is left alone.
            {"name": "Retry", "components": [{"type": "KeyControl", "keys": ["R"]}]}]}
        self.assertEqual(key_bindings.disagreements(ok, "HUD"), [])
        cases = [
            (lambda d: d["children"][0]["components"][0].update(keys=["G"]),
             "HUD/Gear: KeyControl for 'Gear' has keys ['G']"),
            # The same keys in another order count as drift too.
            (lambda d: d["children"][1]["children"][0]["components"][1].update(keys=["A", "Left", "PadLeft"]),
             "HUD/Controls1/Left: KeyControl for 'SteerLeft'"),
            (lambda d: d["children"][1]["children"][0]["components"][1].update(action="SteerLft"),
             "HUD/Controls1/Left: KeyControl action 'SteerLft' is no bindable action"),
        ]
        for change, wanted in cases:
            with self.subTest(wanted=wanted):
                doc = copy.deepcopy(ok)
                change(doc)
                found = key_bindings.disagreements(doc, "HUD")
                self.assertEqual(len(found), 1, found)
                self.assertIn(wanted, found[0])

    def test_the_stored_form_spells_the_comma_key(self):
        self.assertEqual(key_bindings.stored("LeftIndicator"), "Comma")
        self.assertEqual(key_bindings.stored("Brake"), "Down,S,Space,PadX")
        # A caller's list is its own: changing it leaves the table alone.
        key_bindings.keys("Brake").append("Q")
        self.assertEqual(key_bindings.keys("Brake"), ["Down", "S", "Space", "PadX"])
        with self.assertRaises(SystemExit) as e:
            key_bindings.keys("Nope")
        self.assertIn("no bindable action 'Nope'", str(e.exception))


if __name__ == "__main__":
    unittest.main()
