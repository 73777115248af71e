#pragma once
// A box collider: a box of `size` centred at `center`, both in its object's space (so they scale
// with the object).
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);
    Vec3 size() const { return size_; }
    void setSize(Vec3 s);

    bool box(ColliderBox& out) const override;

    static void describe(TypeBuilder<BoxCollider>& t);

private:
    Vec3 center_{0};
    Vec3 size_{1};
};

}  // namespace engine
