"""The route scenarios come from the level table: one list of points gives the road route (its
length, the world's checks) and the autopilot's line, and the line's At points split it into the
scenario's drives."""
import json
import unittest

from tools.career import make_routes
from tools.world import levels
from tools.world.levels import At, Corner, Cut


class MakeRoutes(unittest.TestCase):
    def setUp(self):
        # Round a corner, stop at the bus stop, pull past a trailer and back onto it, then the bay.
        self.level = levels.Level(
            7, "Test", "sunny", (0, 0, 0),
            [(0, 0), Cut(0, 90), Corner(0, 100), Cut(10, 100), At(50, 100, "BusStop"),
             At(80, 100, road=False), At(70, 100, "FrontPos", reverse=True, road=False),
             (120, 100), (130, 110)],
            [("stop", "s"), ("fuel", "f")], "bay")
        self.script = make_routes.Script("About.", body=[
            {"click_op": "GameplayScript.okButtonClicked"},
            {"drive": {"timeout": 60}},
            {"drive": {"timeout": 30}},
            {"drive": {"reverse": True, "timeout": 20}},
            {"drive": {"stops": [{"at": [100, 100], "until": "x", "is": True}], "timeout": 90}},
            {"expect": {"prefs:XP": make_routes.REWARD}}])
        saved = dict(make_routes.SCRIPTS)
        self.addCleanup(lambda: (make_routes.SCRIPTS.clear(), make_routes.SCRIPTS.update(saved)))
        make_routes.SCRIPTS[7] = self.script

    def commands(self):
        return [json.loads(t) for t in make_routes.scenario(self.level).splitlines()
                if t and not t.startswith("#")]

    def test_one_list_gives_the_road_route_and_the_driven_line(self):
        self.assertEqual(self.level.route, [(0, 0), (0, 100), (50, 100), (120, 100), (130, 110)])
        self.assertEqual(self.level.line, [(0, 0), (0, 90), (10, 100), (50, 100), (80, 100),
                                           (70, 100), (120, 100), (130, 110)])

    def test_the_drives_take_their_targets_and_points_from_the_route(self):
        drives = [c["drive"] for c in self.commands() if "drive" in c]
        self.assertEqual(drives, [
            {"to": "Levels/Level7/BusStop", "via": [[0, 90], [10, 100]], "timeout": 60},
            {"to": [80, 0, 100], "timeout": 30},
            {"to": "Levels/Level7/FrontPos", "reverse": True, "timeout": 20},
            {"to": "Levels/Level7/DestinationBay", "via": [[120, 100]],
             "stops": [{"at": [100, 100], "until": "x", "is": True}], "timeout": 90}])
        prefs = next(c["prefs"] for c in self.commands() if "prefs" in c)
        self.assertEqual(prefs["CurrentLevel"], 7)
        # The fuel stop's price from the registry copy, the reward from the level table.
        self.assertEqual(prefs["XP"], make_routes.registry_schema.default("GasFillingHandler",
                                                                          "price"))
        self.assertEqual(self.commands()[-1], {"expect": {"prefs:XP": levels.reward_for(
            7, len(levels.LEVELS))}})

    def test_a_script_with_another_number_of_drives_is_refused(self):
        del self.script.body[2]
        with self.assertRaises(SystemExit) as e:
            make_routes.scenario(self.level)
        self.assertIn("level 7: the script drives 3 stretches, the route", str(e.exception))


if __name__ == "__main__":
    unittest.main()
