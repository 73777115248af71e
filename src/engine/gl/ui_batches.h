#pragma once
// How the UI is cut into few draw calls, apart from any GL call: small pictures packed into shared
// textures (ShelfPacker), and the frame's pieces gathered into batches by what they are drawn
// with (UiBatcher), a piece moving to an earlier batch of its kind only past pieces it does not
// overlap, so the picture is the one list order paints.
#include <glm/glm.hpp>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace engine::gl {

struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
};

// Cells packed in rows (shelves) into a rectangle, the rows' heights a little over the cells'.
class ShelfPacker {
  public:
    explicit ShelfPacker(glm::ivec2 size) : size_(size) {}
    glm::ivec2 size() const { return size_; }

    // The corner of a free cell of `cell` texels, or nothing when no room is left for it. Rows
    // are opened for cells of about their height while there is room for new ones; after that a
    // cell takes room in any row tall enough.
    std::optional<glm::ivec2> place(glm::ivec2 cell) {
        if (cell.x <= 0 || cell.y <= 0 || cell.x > size_.x || cell.y > size_.y) return std::nullopt;
        // The lowest row it fits that wastes no more than about a third of its height.
        Shelf* best = nullptr;
        for (Shelf& s : shelves_)
            if (s.height >= cell.y && s.height <= cell.y + cell.y / 3 + 4 &&
                s.x + cell.x <= size_.x && (!best || s.height < best->height))
                best = &s;
        if (!best) {
            const int height = std::min(size_.y - top_, (cell.y + 3) / 4 * 4);
            if (height >= cell.y) {
                shelves_.push_back({top_, height, 0});
                top_ += height;
                best = &shelves_.back();
            }
        }
        // No new row fits: the lowest of the old ones with room, however much of it is wasted.
        if (!best)
            for (Shelf& s : shelves_)
                if (s.height >= cell.y && s.x + cell.x <= size_.x &&
                    (!best || s.height < best->height))
                    best = &s;
        if (!best) return std::nullopt;
        glm::ivec2 at(best->x, best->y);
        best->x += cell.x;
        return at;
    }
    void clear() {
        shelves_.clear();
        top_ = 0;
    }
    // The share of the rectangle's rows already opened.
    float filled() const { return float(top_) / float(size_.y); }

  private:
    struct Shelf {
        int y, height, x;
    };
    glm::ivec2 size_;
    std::vector<Shelf> shelves_;
    int top_ = 0;
};

// What a piece of UI is drawn with: its texture (0: a plain colour) and its clip (-1: none).
struct UiBatchKey {
    unsigned texture = 0;
    int clip = -1;
    bool operator==(const UiBatchKey&) const = default;
};

class UiBatcher {
  public:
    struct Batch {
        UiBatchKey key;
        std::vector<UiVertex> vertices;
        std::vector<glm::vec4> rects;  // the pieces' screen rectangles: min x, min y, max x, max y
    };

    void clear() {
        for (size_t i = 0; i < used_; ++i) {
            batches_[i].vertices.clear();
            batches_[i].rects.clear();
        }
        used_ = 0;
    }

    // Without moving back, a piece joins only the last batch, when it is of its kind: list
    // order exactly, to compare with.
    void setMovingBack(bool on) { movingBack_ = on; }

    // Adds the triangles of one piece. It joins the latest batch of its kind that no piece
    // drawn after it overlaps; otherwise it opens a batch of its own at the end.
    void add(UiBatchKey key, const UiVertex* v, size_t count) {
        if (count == 0) return;
        glm::vec2 lo = v[0].position, hi = v[0].position;
        for (size_t i = 1; i < count; ++i) {
            lo = glm::min(lo, v[i].position);
            hi = glm::max(hi, v[i].position);
        }
        const glm::vec4 rect(lo, hi);
        Batch* into = nullptr;
        for (size_t b = used_; b-- > 0;) {
            if (batches_[b].key == key) {
                into = &batches_[b];
                break;
            }
            if (!movingBack_ || overlaps(rect, batches_[b].rects)) break;
        }
        if (!into) {
            if (used_ == batches_.size()) batches_.emplace_back();
            into = &batches_[used_++];
            into->key = key;
        }
        into->vertices.insert(into->vertices.end(), v, v + count);
        into->rects.push_back(rect);
    }

    size_t size() const { return used_; }
    const Batch& operator[](size_t i) const { return batches_[i]; }

  private:
    static bool overlaps(const glm::vec4& r, const std::vector<glm::vec4>& rects) {
        for (const glm::vec4& o : rects)
            if (r.x < o.z && o.x < r.z && r.y < o.w && o.y < r.w) return true;
        return false;
    }
    std::vector<Batch> batches_;  // the first used_ are this frame's; the rest keep their memory
    size_t used_ = 0;
    bool movingBack_ = true;
};

}  // namespace engine::gl
