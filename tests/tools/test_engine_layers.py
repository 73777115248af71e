"""The engine's layers (docs/engine.md, "Layers and folders") as the includes draw them: the
engine never includes the game, the engine library never includes the windowed backend, and
each core folder uses only the folders at or below its layer."""
import os
import re
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ENGINE = os.path.join(ROOT, "src", "engine")
GAME = {"core", "level", "objectives", "vehicle", "camera", "frontend", "ui", "publisher", "consent", "app"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

# Each engine folder with the folders it may include besides itself. Folders of one layer may
# include each other.
BASE = {"base"}
CORE = BASE | {"scene", "registry", "settings", "app"}
WITH_SCENARIO = CORE | {"scenario"}
SUBSYSTEMS = {"anim", "audio", "gltf", "input", "physics", "path", "render", "tween", "ui", "desktop", "calendar",
              "native", "platform"}
ALLOWED = {"base": BASE}
ALLOWED.update({f: CORE for f in ("scene", "registry", "settings", "app")})
ALLOWED["scenario"] = WITH_SCENARIO
ALLOWED.update({f: WITH_SCENARIO | SUBSYSTEMS for f in SUBSYSTEMS})
ALLOWED["gl"] = WITH_SCENARIO | SUBSYSTEMS | {"gl"}
ALLOWED["sdl"] = WITH_SCENARIO | SUBSYSTEMS | {"gl", "sdl"}


def includes(folder):
    """(file, included path) for every quoted include under folder."""
    for base, _, names in os.walk(folder):
        for n in names:
            if n.endswith((".h", ".cpp")):
                path = os.path.join(base, n)
                with open(path, encoding="utf-8") as f:
                    for inc in INCLUDE.findall(f.read()):
                        yield os.path.relpath(path, ROOT), inc


def violations(folder_of_file, entries):
    found = []
    for file, inc in entries:
        parts = inc.split("/")
        own = folder_of_file(file)
        if parts[0] in GAME and parts[0] != "engine":
            found.append(f"{file} includes the game's {inc}")
        elif parts[0] == "engine" and len(parts) > 2:
            if own not in ALLOWED:
                found.append(f"{file}: folder src/engine/{own} has no place in the layers")
            elif parts[1] not in ALLOWED[own] | {own}:
                found.append(f"{file} ({own}/) includes {inc}, a layer above it")
        elif parts[0] == "engine":
            found.append(f"{file} includes {inc}, which sits at the root of src/engine")
    return found


def engine_folder(file):
    return file.split(os.sep)[2]


class EngineLayers(unittest.TestCase):
    def test_the_engine_follows_its_layers(self):
        self.assertEqual(violations(engine_folder, includes(ENGINE)), [])

    def test_nothing_is_left_at_the_engine_root(self):
        loose = [n for n in os.listdir(ENGINE) if os.path.isfile(os.path.join(ENGINE, n))]
        self.assertEqual(loose, [])

    def test_a_break_of_the_layers_is_named(self):
        entries = [("src/engine/base/log.cpp", "engine/scene/world.h"),
                   ("src/engine/scene/world.cpp", "level/gameplay_script.h"),
                   ("src/engine/render/mesh.cpp", "engine/gl/shader.h"),
                   ("src/engine/sdl/window.cpp", "engine/gl/shader.h"),
                   ("src/engine/ui/text.cpp", "engine/render/mesh.h")]
        found = violations(engine_folder, entries)
        self.assertEqual(len(found), 3, found)
        self.assertIn("src/engine/base/log.cpp (base/) includes engine/scene/world.h, a layer above it", found)
        self.assertIn("src/engine/scene/world.cpp includes the game's level/gameplay_script.h", found)
        self.assertIn("src/engine/render/mesh.cpp (render/) includes engine/gl/shader.h, a layer above it", found)


if __name__ == "__main__":
    unittest.main()
