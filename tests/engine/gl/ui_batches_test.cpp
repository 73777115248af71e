/*
 * Checks how UI pieces are packed into a page of fixed size and how quads are grouped into batches
 * without changing what covers what. The packer is fed until it refuses cells, and each new cell
 * is compared with all those placed before it. The batcher's result is turned into a short string,
 * so that one comparison covers the order of the batches, their keys and the pieces in each. One
 * batcher serves all its cases and is cleared before each.
 */
#include "engine/gl/ui_batches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::gl {
namespace {

TEST(ShelfPacker, CellsNeverOverlapAndStayInside) {
    // Texts and icons of many sizes, as a HUD and a menu make them, until the page is full.
    ShelfPacker packer({256, 128});
    // The last size is exactly as wide as the page and is allowed, while 257 is refused further
    // down. Forty rounds ask for 85730 pixels of a page that has 32768, so some must fail.
    const glm::ivec2 sizes[] = {{60, 20}, {200, 34}, {18, 18}, {50, 22},
                                {34, 34}, {90, 21},  {256, 10}};
    std::vector<glm::ivec4> placed;
    for (int round = 0; round < 40; ++round) {
        const glm::ivec2 s = sizes[round % 7];
        std::optional<glm::ivec2> at = packer.place(s);
        // A refused size does not end the loop, since a smaller one may still fit in the room that
        // is left.
        if (!at) continue;
        EXPECT_TRUE(at->x >= 0 && at->y >= 0 && at->x + s.x <= 256 && at->y + s.y <= 128);
        // Placed cells are kept as left, top, right, bottom. Two cells overlap only if they do so
        // on both axes, and the strict comparisons let cells share an edge.
        for (const glm::ivec4& o : placed)
            EXPECT_FALSE(at->x < o.z && o.x < at->x + s.x && at->y < o.w && o.y < at->y + s.y)
                << "cell " << placed.size() << " overlaps one placed before";
        placed.push_back({at->x, at->y, at->x + s.x, at->y + s.y});
    }
    // The lower limit catches a packer that gives up while there is plenty of room.
    EXPECT_GT(placed.size(), 12u);
    EXPECT_LT(placed.size(), 40u) << "the page must run out";
    EXPECT_FALSE(packer.place({257, 4})) << "wider than the page";
    packer.clear();
    EXPECT_EQ(packer.place({200, 34}), glm::ivec2(0, 0)) << "an emptied page starts again";
}

// A quad of two triangles over a rectangle, tagged by its colour's red.
std::vector<UiVertex> rect(float x0, float y0, float x1, float y1, float tag) {
    const glm::vec4 c(tag, 0, 0, 1);
    return {{{x0, y0}, {}, c}, {{x1, y0}, {}, c}, {{x1, y1}, {}, c},
            {{x0, y0}, {}, c}, {{x1, y1}, {}, c}, {{x0, y1}, {}, c}};
}

// The batches as "texture:clip=tags", e.g. "1:-1=0,2 5:-1=1".
std::string layout(const UiBatcher& b) {
    std::string s;
    for (size_t i = 0; i < b.size(); ++i) {
        s += (i ? " " : "") + std::to_string(b[i].key.texture) + ":" +
             std::to_string(b[i].key.clip) + "=";
        // Steps by six, the vertices of one quad, and reads the tag from the first of them. This
        // holds only while every piece added comes from rect.
        for (size_t v = 0; v < b[i].vertices.size(); v += 6)
            s += (v ? "," : "") + std::to_string(int(b[i].vertices[v].color.r));
    }
    return s;
}

// A piece may join an earlier batch with its texture and clip only if it overlaps nothing in the
// batches it would pass. In the last case the piece at x 80 to 90 misses all the others and joins
// batch 0; in the case before, at 50 to 60, it lies on piece 2 and needs a batch of its own.
TEST(UiBatcher, PiecesJoinTheirKindOnlyPastWhatTheyDoNotOverlap) {
    struct Piece {
        unsigned texture;
        int clip;
        glm::vec4 r;
    };
    struct Case {
        const char* what;
        std::vector<Piece> pieces;
        const char* batches;
    } cases[] = {
        {"icons and labels side by side: one batch of each",
         {{1, -1, {0, 0, 10, 10}},
          {2, -1, {20, 0, 30, 10}},
          {1, -1, {40, 0, 50, 10}},
          {2, -1, {60, 0, 70, 10}}},
         "1:-1=0,2 2:-1=1,3"},
        {"a label on a panel, then a panel over the label: the order holds",
         {{0, -1, {0, 0, 100, 100}}, {2, -1, {10, 10, 50, 20}}, {0, -1, {40, 0, 60, 100}}},
         "0:-1=0 2:-1=1 0:-1=2"},
        {"a panel elsewhere may still go before the label",
         {{0, -1, {0, 0, 100, 100}}, {2, -1, {10, 10, 50, 20}}, {0, -1, {200, 0, 260, 100}}},
         "0:-1=0,2 2:-1=1"},
        {"touching edges are no overlap",
         {{0, -1, {0, 0, 10, 10}}, {2, -1, {10, 0, 20, 10}}, {0, -1, {20, 0, 30, 10}}},
         "0:-1=0,2 2:-1=1"},
        {"another clip is another batch",
         {{1, -1, {0, 0, 10, 10}}, {1, 0, {20, 0, 30, 10}}, {1, -1, {40, 0, 50, 10}}},
         "1:-1=0,2 1:0=1"},
        {"a piece does not move back past one it overlaps",
         {{1, -1, {0, 0, 10, 10}},
          {2, -1, {0, 0, 10, 10}},
          {3, -1, {50, 0, 60, 10}},
          {1, -1, {50, 0, 60, 10}}},
         "1:-1=0 2:-1=1 3:-1=2 1:-1=3"},
        {"... and joins the first of its kind past all it misses",
         {{1, -1, {0, 0, 10, 10}},
          {2, -1, {0, 0, 10, 10}},
          {3, -1, {50, 0, 60, 10}},
          {1, -1, {80, 0, 90, 10}}},
         "1:-1=0,3 2:-1=1 3:-1=2"},
    };
    UiBatcher batcher;
    for (const Case& c : cases) {
        batcher.clear();
        // Tags restart at 0 for each case, so the numbers in the expected string are positions in
        // its list of pieces.
        float tag = 0;
        for (const Piece& p : c.pieces) {
            // These vertices are gone at the end of each turn while layout reads the batches after
            // the loop, so the batcher has to keep its own copies.
            std::vector<UiVertex> v = rect(p.r.x, p.r.y, p.r.z, p.r.w, tag++);
            batcher.add({p.texture, p.clip}, v.data(), v.size());
        }
        EXPECT_EQ(layout(batcher), c.batches) << c.what;
    }
}

}  // namespace
}  // namespace engine::gl
