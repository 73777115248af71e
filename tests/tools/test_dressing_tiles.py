"""The dressing is cut into tiles of the map and written as binary glTF: the tiles together hold
exactly the triangles one merged mesh held, a piece never splits between tiles, and the .glb reads
back as the very meshes written, the same bytes every time."""
import random
import unittest

from tools.gltf import glb
from tools.world import dressing
from tools.world.geometry import Node


def triangles(batch):
    """Every triangle of a batch as (material, its three corners with normal and uv), in order."""
    out = []
    for tile in batch.tiles.values():
        for material in tile.materials:
            t = tile.subs[material]
            for i in range(0, len(t), 3):
                out.append((material, tuple(
                    (tuple(tile.positions[v]), tuple(tile.normals[v]), tuple(tile.uvs[v]))
                    for v in t[i:i + 3])))
    return out


def dress(batch):
    """Pieces either side of tile lines, two materials, a box across a line, ground patches."""
    rng = random.Random(3)
    for x in (-130.0, -10.0, 5.0, 120.0, 126.0, 260.0):
        batch.flat("paint_white", x, x + 3, -1.0, 1.0, 0.01)
        batch.wall("trim", "z", 130.0, x, x + 2, 0.0, 3.0, -1)
    batch.box("kerb", 100.0, 140.0, 0.0, 0.16, 10.0, 10.25)
    batch.blob("sand", -60.0, 240.0, 20.0, 12.0, 0.012, rng)
    batch.flat("paint_white", -300.0, 300.0, 0.0, 0.15, 0.01)


class DressingTiles(unittest.TestCase):
    def test_tiles_hold_the_merged_meshes_triangles(self):
        # The fixture's pieces straddle the lines of a 125 m grid, whatever the shipped tile size.
        saved = dressing.TILE
        try:
            dressing.TILE = 125.0
            tiled = dressing.Batch("test")
            dress(tiled)
            dressing.TILE = float("inf")
            merged = dressing.Batch("test")
            dress(merged)
        finally:
            dressing.TILE = saved
        self.assertEqual(len(merged.tiles), 1)
        self.assertGreater(len(tiled.tiles), 4)
        self.assertEqual(sorted(triangles(tiled)), sorted(triangles(merged)))
        # The box across x = 125 lies whole in the tile of its middle (x 120, z 10).
        kerb = [t for t, tile in tiled.tiles.items() if "kerb" in tile.subs]
        self.assertEqual(kerb, [(0, 0)])
        self.assertEqual(len(tiled.tiles[(0, 0)].subs["kerb"]), 5 * 6)

    def test_placed_tiles_name_their_mesh_and_materials(self):
        batch = dressing.Batch("test")
        dress(batch)
        dressing.MODELS.pop("world_test", None)
        self.addCleanup(dressing.MODELS.pop, "world_test", None)
        group = Node("Group")
        node = batch.place(group, "Test")
        meshes = dressing.MODELS["world_test"]
        self.assertEqual([c.name for c in node.children], [m["name"] for m in meshes])
        for i, (child, key) in enumerate(zip(node.children, sorted(batch.tiles))):
            self.assertEqual(child.name, f"Tile_{key[0]}_{key[1]}")
            renderer = child.components[0]
            self.assertEqual(renderer["mesh"], f"world_test.glb#{i}")
            self.assertEqual(renderer["materials"],
                             [f"world_{m}" for m in batch.tiles[key].materials])

    def test_glb_reads_back_as_written_and_the_same_every_time(self):
        batch = dressing.Batch("test")
        dress(batch)
        meshes = [{"name": f"Tile_{k[0]}_{k[1]}", "positions": t.positions, "normals": t.normals,
                   "uvs": t.uvs, "submeshes": [t.subs[m] for m in t.materials]}
                  for k, t in sorted(batch.tiles.items())]
        data = glb.glb(meshes)
        self.assertEqual(data, glb.glb(meshes))
        self.assertEqual(len(data) % 4, 0)
        back = glb.read(data)
        self.assertEqual(len(back), len(meshes))
        for want, got in zip(meshes, back):
            self.assertEqual(got["name"], want["name"])
            self.assertEqual(got["submeshes"], want["submeshes"])
            # As float32 holds them, which is what the game reads from a JSON model too.
            for key in ("positions", "normals", "uvs"):
                self.assertEqual([[glb._f32(c) for c in v] for v in want[key]],
                                 [list(v) for v in got[key]], key)

    def test_more_vertices_than_16_bits_take_32_bit_indices(self):
        n = 70000
        mesh = {"name": "Big", "positions": [[float(i % 100), 0.0, float(i // 100)]
                                             for i in range(n)],
                "normals": [[0, 1, 0]] * n, "uvs": [[0, 0]] * n,
                "submeshes": [[0, n - 1, n - 2]]}
        back = glb.read(glb.glb([mesh]))
        self.assertEqual(back[0]["submeshes"], [[0, n - 1, n - 2]])


if __name__ == "__main__":
    unittest.main()
