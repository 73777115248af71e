"""The variation sweep's scenarios: each variation changes the route scenario the way a player
would drive it differently (a late start, another speed, 1 m to the right, stops at an angle, a
stand-still), keeps the route's checks and adds its own; the least slack per level lands in the
level table."""
import json
import math
import os
import tempfile
import unittest

from tools.career import make_routes, make_sweep
from tools.world import levels
from tools.world.levels import At, Cut

GROUP = "Levels/Level7"
# East along z = 0 into a stop on the right, on east past a fuel station on the line, left at
# x = 400 and north into the bay.
OBJECTS = {f"{GROUP}/BusStop": (150, -5, 90), f"{GROUP}/FuelStation": (350, 0, 90),
           f"{GROUP}/DestinationBay": (400, 100, 0)}


def commands_of(text):
    return [json.loads(t) for t in text.splitlines() if t and not t.startswith("#")]


def drives(commands):
    return [c["drive"] for c in commands if "drive" in c]


class Sweep(unittest.TestCase):
    def setUp(self):
        self.level = levels.Level(
            7, "Test", "sunny", (0, 0, 90),
            [(0, 0), (100, 0), At(150, -5, "BusStop"), (300, 0), Cut(400, 0), Cut(400, 90),
             (400, 100)],
            [("stop", "s"), ("fuel", "f")], "bay")
        self.level.time = 200
        script = make_routes.Script("About.", body=[
            {"click_op": "GameplayScript.okButtonClicked"},
            {"drive": {"timeout": 60}},
            {"until": "active:@GameplayScript.ObjectiveDialog", "is": True, "timeout": 15},
            {"click_op": "GameplayScript.okButtonClicked"},
            {"drive": {"stops": [{"at": f"{GROUP}/FuelStation", "until": "x", "is": False,
                                  "timeout": 12},
                                 {"at": [400, 50], "wait": 1, "until": "y", "is": 1}],
                       "timeout": 100}},
            {"until": "active:@GameplayScript.LevelCompleteDialog", "is": True, "timeout": 6},
            {"expect": {"value:@GameplayScript.totalTime": {"min": 30}}}])
        saved = dict(make_routes.SCRIPTS)
        self.addCleanup(lambda: (make_routes.SCRIPTS.clear(), make_routes.SCRIPTS.update(saved)))
        make_routes.SCRIPTS[7] = script

    def varied(self, key):
        text, ctx = make_sweep.variation_scenario(self.level, make_sweep.BY_KEY[key], OBJECTS)
        return commands_of(text), ctx

    def route(self):
        return commands_of(make_routes.scenario(self.level))

    def test_the_route_keeps_its_checks_and_gains_the_sweeps(self):
        got, _ = self.varied("delay0")
        route = self.route()
        # The route's own least time left becomes "some": the sweep reads what is left.
        self.assertEqual(got[-3], {"expect": {"value:@GameplayScript.totalTime": {"min": 0.01}}})
        self.assertEqual(got[-1], make_sweep.FINAL_PRINT)
        self.assertEqual([c for c in got if c != make_sweep.NOT_ENDED][:len(route) - 1],
                         route[:-1])
        # After each drive and each wait of the level, a check that nothing has ended it.
        for i, c in enumerate(got[:-2]):
            if "drive" in c or ("until" in c and c["until"] != "scene"):
                self.assertEqual(got[i + 1], make_sweep.NOT_ENDED, c)

    def test_a_late_start_sits_after_the_objectives_ok(self):
        got, _ = self.varied("delay8")
        at = got.index({"run": 8})
        self.assertEqual(got[at - 1], {"click_op": "GameplayScript.okButtonClicked"})
        self.assertIn("drive", got[at + 1])
        self.assertNotIn({"run": 0}, self.varied("delay0")[0])

    def test_speeds_scale_every_drive_within_the_top_speed(self):
        top = make_sweep.top_speed_kmh(self.level)
        self.assertAlmostEqual(top, 22 * 3.6, places=1)  # the bus's maxSpeed, m/s
        make_routes.SCRIPTS[7].body[1]["drive"]["speed"] = 70
        slow, fast = drives(self.varied("speed0.7")[0]), drives(self.varied("speed1.3")[0])
        self.assertEqual([d["speed"] for d in slow], [49, 21])
        self.assertEqual([d["timeout"] for d in slow], [86, 143])
        self.assertEqual([d["speed"] for d in fast], [round(top, 1), 39])
        self.assertEqual([d["timeout"] for d in fast], [60, 100])

    def test_the_line_moves_a_metre_right_and_back_onto_the_targets(self):
        got = drives(self.varied("right1m")[0])
        # East: the right is -z (at (100, 0) the line bends a little toward the stop).
        (x, z), = got[0]["via"]
        self.assertAlmostEqual(x, 100, delta=0.1)
        self.assertAlmostEqual(z, -1, delta=0.01)
        self.assertEqual(got[0]["to"], f"{GROUP}/BusStop")
        via = got[1]["via"]
        self.assertAlmostEqual(via[0][1], -1, delta=0.05)
        # The left turn at (400, 0): out along the bisector, a metre from both stretches.
        self.assertEqual(via[1], [401, -1])
        # 10 m before the bay, half the shift; the bay itself stays where it is.
        self.assertEqual(via[2], [400.5, 90])
        self.assertEqual(got[1]["to"], f"{GROUP}/DestinationBay")
        # A stop at a point moves with the line, one at an object does not.
        self.assertEqual([s["at"] for s in got[1]["stops"]], [f"{GROUP}/FuelStation", [401, 50]])

    def test_stops_are_reached_at_fifteen_degrees_nose_to_the_kerb(self):
        got, ctx = self.varied("angle15")
        ds = drives(got)
        # Into the bus stop on the right: 1 m off its middle toward the road, the last stretch
        # turned 15 degrees toward the kerb (-z), the route's point 50 m before kept.
        self.assertEqual(ds[0]["to"], [150, 0, -4])
        self.assertEqual(ds[0]["via"][0], [100, 0])
        (px, pz), (tx, tz) = ds[0]["via"][-1], (150, -4)
        self.assertAlmostEqual(math.degrees(math.atan2(pz - tz, tx - px)), 15, places=1)
        self.assertAlmostEqual(math.dist((px, pz), (tx, tz)), 18, places=1)
        # The fuel stop on the way splits the drive: into the station at the angle, its wait
        # where the bus stands, then on with the rest of the way and the later stops.
        self.assertEqual(ds[1]["to"], [350, 0, 0])
        self.assertEqual(ds[1]["via"][0], [300, 0])
        self.assertNotIn("stops", ds[1])
        after = [c for c in got if c != make_sweep.NOT_ENDED]
        after = after[after.index({"drive": ds[1]}) + 1:]
        self.assertEqual(after[0], {"print": ["euler:Bus", "pos:Bus"]})
        self.assertEqual(after[1], {"until": "x", "is": False, "timeout": 12})
        self.assertEqual(ds[2]["to"], f"{GROUP}/DestinationBay")
        self.assertEqual(ds[2]["via"], [[400, 0], [400, 90]])
        self.assertEqual(ds[2]["stops"], [{"at": [400, 50], "wait": 1, "until": "y", "is": 1}])
        self.assertEqual(ds[2]["timeout"], 100)
        # The heading is read against each stop's kerb.
        self.assertEqual(ctx.yaw_prints, [(f"{GROUP}/BusStop", 90), (f"{GROUP}/FuelStation", 90)])

    def test_a_stop_across_the_road_is_turned_to_its_own_kerb(self):
        # North along x = 0 to a drop-off on the left whose heading is south.
        drive = make_sweep.Drive(0, {"drive": {"to": [-5, 0, 120], "via": [[0, 60]]}}, (0, 0),
                                 OBJECTS)
        via, target = make_sweep.approach(drive, (-5, 120), 180, 1.0, 18.0)
        self.assertEqual(target, (-4, 120))
        (px, pz) = via[-1]
        self.assertEqual(via[:-1], [(0, 60)])
        self.assertAlmostEqual(math.degrees(math.atan2(px - target[0], target[1] - pz)), 15,
                               places=1)

    def test_the_stand_still_is_drawn_the_same_each_time_clear_of_stops_and_bends(self):
        got, ctx = self.varied("stand10")
        self.assertEqual(got, self.varied("stand10")[0])
        route = drives(self.route())
        ds = drives(got)
        added = [(i, s) for i, d in enumerate(ds) for s in d.get("stops", [])
                 if s.get("wait") == 10 and "until" not in s]
        self.assertEqual(len(added), 1)
        i, stop = added[0]
        self.assertEqual(ds[i]["timeout"], route[i]["timeout"] + 10)
        drive = make_sweep.drives_of(self.level, self.route(), OBJECTS)[i]
        mark, off = make_sweep.along(drive.points, tuple(stop["at"]))
        self.assertLess(off, 0.01)
        places = [mark] if i == 0 else [mark, make_sweep.along(drive.points, (350, 0))[0],
                                        make_sweep.along(drive.points, (400, 50))[0]]
        keep_off = [0, make_sweep.length_of(drive.points)] + places[1:]
        self.assertTrue(all(abs(mark - m) >= make_sweep.STAND_CLEAR for m in keep_off))
        for bend in make_sweep.bends(drive.points):
            self.assertGreaterEqual(abs(mark - bend), make_sweep.STAND_BEND_CLEAR)
        # In order among the drive's stops.
        marks = [make_sweep.along(drive.points, drive.stop_place(s, OBJECTS))[0]
                 for s in ds[i].get("stops", [])]
        self.assertEqual(marks, sorted(marks))

    def test_levels_without_a_stop_are_not_swept_at_an_angle(self):
        angle = make_sweep.BY_KEY["angle15"]
        self.assertTrue(make_sweep.applies(angle, self.level))
        self.level.steps = [("gate", "g")]
        self.assertFalse(make_sweep.applies(angle, self.level))

    def test_the_least_slack_and_the_failures_go_into_the_level_table(self):
        def result(n, key, status, slack):
            r = make_sweep.Result(self.level if n == 7 else levels.LEVELS[n - 1],
                                  make_sweep.BY_KEY[key], "x.jsonl")
            r.status, r.slack = status, slack
            return r
        results = [result(7, "delay0", 0, 40.5), result(7, "speed0.7", 0, 12.9),
                   result(1, "delay0", 0, 30.0), result(1, "stand10", 1, None),
                   result(1, "right1m", 1, None)]
        least = make_sweep.least_slack(results)
        self.assertEqual(least, {1: (None, "stand10,right1m"), 7: (12, "speed0.7")})
        rows = make_sweep.table(results, [make_sweep.BY_KEY[k] for k in
                                          ("delay0", "speed0.7", "stand10")], [1, 7])
        self.assertEqual(rows[1].split()[:4], ["1", "30.0", "-", "FAIL"])
        self.assertTrue(rows[2].endswith("12.9 (speed x0.7)"))
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "levels.py")
            with open(path, "w") as f:
                f.write('A = 1\nSWEEP_SLACK = {3: (5, "delay0"),\n'
                        '               4: (6, "delay8")}\nB = 2\n')
            make_sweep.write_table(least, path)
            with open(path) as f:
                text = f.read()
        self.assertEqual(text, 'A = 1\nSWEEP_SLACK = {1: (None, "stand10,right1m"), '
                               '7: (12, "speed0.7")}\nB = 2\n')
        table = {}
        exec(text, {}, table)
        self.assertEqual(table["SWEEP_SLACK"], least)


if __name__ == "__main__":
    unittest.main()
