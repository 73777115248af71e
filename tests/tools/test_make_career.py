"""The career script's generator: a route's head becomes the menu path with checks of what it
stored, its cash checks move onto the running total (a fuel stop costs its filling), and a route
that needs something no menu gives is refused with the reason."""
import json
import os
import tempfile
import unittest

from tools.career import make_career

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

HEAD = ['{"boot": true}', '{"until": "scene", "is": "MainMenu", "timeout": 10}']


def level(n, reward, fuel=0, time=100):
    return {"level": n, "title": f"L{n}", "time": time, "reward": reward, "fuel": fuel}


class MakeCareer(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        self.routes = make_career.ROUTES
        make_career.ROUTES = self.tmp.name
        self.addCleanup(setattr, make_career, "ROUTES", self.routes)

    def route(self, n, prefs, body):
        with open(os.path.join(self.tmp.name, f"route_level{n}.jsonl"), "w") as f:
            f.write("\n".join(["# level " + str(n)] + HEAD + [json.dumps({"prefs": prefs}),
                                                              '{"load": "GamePlay"}'] + body))

    def commands(self, levels):
        return [json.loads(t) for t in make_career.make(levels, len(levels))
                if t and not t.startswith("#")]

    def test_menus_replace_the_head_and_cash_runs_on(self):
        self.route(1, {"CurrentLevel": 1, "lang": "en"},
                   ['{"expect": {"prefs:XP": 200}}'])
        # Level 2 stores 100 cash for its fuel stop and checks it got its reward less the filling.
        self.route(2, {"CurrentLevel": 2, "XP": 100, "CheckPointStatus": 0},
                   ['{"drive": {"to": [0, 0, 0]}}', '{"expect": {"prefs:XP": 300}}'])
        cmds = self.commands([level(1, 200), level(2, 300, fuel=1)])
        names = [next(iter(c)) for c in cmds]
        self.assertEqual(names.count("boot"), 1)
        self.assertNotIn("load", names)
        self.assertNotIn("prefs", names)
        clicks = [c["click"] for c in cmds if "click" in c]
        self.assertEqual(clicks[:4], ["ConsentDialog/Panel/Accept", "MainMenu/MainPanel/PlayButton",
                                      "MainMenu/ModePanel/Career", "MainMenu/LevelOffer/Panel/Close"])
        self.assertIn("MainMenu/LevelPanel/Grid/Level2", clicks)
        # The second menu visit is even: the bus offer is in the way and is closed.
        self.assertIn("MainMenu/BusOffer/Panel/Close", clicks)
        self.assertEqual(clicks.count("GameHUD/LevelCompleteDialog/Panel/Next"), 2)
        expects = [c["expect"] for c in cmds if "expect" in c]
        stored = [e for e in expects if "prefs:CheckPointStatus" in e and "prefs:XP" in e
                  and isinstance(e["prefs:XP"], dict)]
        self.assertEqual(stored[0]["prefs:XP"], {"min": 100})
        cash = [e["prefs:XP"] for e in expects if isinstance(e.get("prefs:XP"), int)]
        # Route 1's own check, the career's; route 2's (moved: 200 + 300 - 100), the career's;
        # the main menu at the end.
        self.assertEqual(cash, [200, 200, 400, 400, 400])
        unlocked = [e["prefs:TotalLevelsUnlocked"] for e in expects
                    if "prefs:TotalLevelsUnlocked" in e]
        self.assertEqual(unlocked, [None, 2, 3, 3])
        # Back in the level panel after level 1: the next level open.
        self.assertIn({"active:MainMenu/LevelPanel": True, "prefs:LevelSelection": 0,
                       "prefs:inappcount": 2, "active:MainMenu/LevelPanel/Grid/Level1/Lock": False,
                       "active:MainMenu/LevelPanel/Grid/Level2/Lock": False}, expects)

    def test_routes_that_no_player_could_drive_are_refused(self):
        cases = [
            ({"CurrentLevel": 1, "Weather": 2}, [], "stores \"Weather\""),
            ({"CurrentLevel": 2}, [], "CurrentLevel 2, not 1"),
            ({"CurrentLevel": 1}, ['{"teleport": "Bus", "to": [0, 0, 0]}'], "'teleport' while"),
        ]
        for prefs, body, reason in cases:
            with self.subTest(reason=reason):
                self.route(1, prefs, body)
                with self.assertRaises(make_career.RouteError) as e:
                    make_career.make([level(1, 200)], 1)
                self.assertIn(reason, str(e.exception))


if __name__ == "__main__":
    unittest.main()
