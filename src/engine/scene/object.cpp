/*
 * Keeps the object tree: world poses, changes of parent, activity, attached components and
 * messages. Transforms store local values only; world values are worked out on demand by walking
 * up the parents, and world setters convert back to local ones. Ownership runs downwards, from the
 * World's roots through children_ and components_, while parent_ is a plain back pointer. Code
 * that writes a local value directly must call touch() afterwards, and activity changes of live
 * objects go through World::refreshActivity.
 */
#include "engine/scene/object.h"

#include "engine/base/log.h"
#include "engine/registry/registry.h"
#include "engine/scene/world.h"

#include <glm/gtc/matrix_inverse.hpp>

namespace engine {

// ---------------------------------------------------------------- Transform

void Transform::touch() {
    ++version_;
    // Descendants keep their local values but move in the world, so their versions must grow too.
    // The cost is the size of the subtree.
    for (auto& c : object_->children_) c->transform_.touch();
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touch();
}
void Transform::setLocalRotation(const Quat& q) {
    // Kept at unit length, so rounding errors from repeated rotations do not build up.
    localRotation_ = glm::normalize(q);
    touch();
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    touch();
}

Mat4 Transform::localToWorld() const {
    Mat4 local = math::trs(localPosition_, localRotation_, localScale_);
    // The parent stands on the left: the local matrix applies first. Under a parent at x = 5 with
    // scale 2, local x = 1 lands at 7.
    if (object_->parent_) return object_->parent_->transform_.localToWorld() * local;
    return local;
}

// Needs a nonzero scale on all axes up to the root, since a zero leaves the matrix without an
// inverse.
Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const {
    if (!object_->parent_) return localPosition_;
    return Vec3(object_->parent_->transform_.localToWorld() * Vec4(localPosition_, 1.0f));
}

// Multiplies quaternions rather than taking the matrix apart, so scale cannot leak into the
// result.
Quat Transform::rotation() const {
    if (!object_->parent_) return localRotation_;
    return object_->parent_->transform_.rotation() * localRotation_;
}

// Multiplies axis by axis and ignores rotation, so it is exact only while the axes line up. A
// child turned 90 degrees about z under scale (2, 1, 1) reports (2, 1, 1), though its own y axis
// is the stretched one.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (GameObject* p = object_->parent_; p; p = p->parent_) s *= p->transform_.localScale_;
    return s;
}

void Transform::setPosition(Vec3 p) {
    if (!object_->parent_) return setLocalPosition(p);
    // Undoes the parent's matrix: under a parent at x = 5 with scale 2, world x = 7 becomes local
    // 1.
    setLocalPosition(Vec3(object_->parent_->transform_.worldToLocal() * Vec4(p, 1.0f)));
}

void Transform::setRotation(const Quat& q) {
    if (!object_->parent_) return setLocalRotation(q);
    setLocalRotation(glm::inverse(object_->parent_->transform_.rotation()) * q);
}

// One move, so the tree under a body the physics moves every step is touched once, not twice.
void Transform::setPositionAndRotation(Vec3 p, const Quat& q) {
    // Writes the fields without the setters, so it must normalize and touch by itself.
    if (GameObject* parent = object_->parent_) {
        localPosition_ = Vec3(parent->transform_.worldToLocal() * Vec4(p, 1.0f));
        localRotation_ = glm::normalize(glm::inverse(parent->transform_.rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    }
    touch();
}

Vec3 Transform::transformPoint(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 1.0f)); }
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    return Vec3(worldToLocal() * Vec4(world, 1.0f));
}
// Undoes rotation alone, so position and scale have no effect and the length is kept.
Vec3 Transform::inverseTransformDirection(Vec3 world) const {
    return glm::inverse(rotation()) * world;
}

// The delta is turned but not scaled: (0, 0, 1) moves one world unit even under a scaled parent.
void Transform::translate(Vec3 delta, bool worldSpace) {
    if (worldSpace) setPosition(position() + delta);
    else setPosition(position() + rotation() * delta);
}

void Transform::rotate(Vec3 euler, bool worldSpace) {
    Quat r = math::fromEuler(euler);
    // The side of the product picks the axes: r on the left turns about the world's, on the right
    // about the object's own.
    if (worldSpace) setRotation(r * rotation());
    else setLocalRotation(localRotation_ * r);
}

void Transform::lookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    // Closer than about a millionth of a unit there is no usable direction, so the rotation stays.
    if (glm::dot(d, d) < 1e-12f) return;
    setRotation(math::lookRotation(d, up));
}

GameObject* Transform::parent() const { return object_->parent_; }

// Moves the object with its subtree under a new parent, or to the roots when parent is null.
// Without worldPositionStays the local values are kept and the object moves with its new
// surroundings.
void Transform::setParent(GameObject* parent, bool worldPositionStays) {
    GameObject& self = *object_;
    if (parent == self.parent_) return;
    // Starts at the new parent itself, so parenting an object to itself is refused too. A loop
    // would cut the subtree off from the roots and make the upward walks endless.
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == &self) {
            log::error("cannot parent '{}' under its own descendant", self.path());
            return;
        }
    // Read before parent_ changes, because all three are computed through the old parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    World& w = self.world();
    // Holds the ownership between the two parents; dropping it would destroy the object.
    std::unique_ptr<GameObject> owned = w.detach(self);
    self.parent_ = parent;
    if (parent) parent->children_.push_back(std::move(owned));
    else w.roots_.push_back(std::move(owned));
    if (worldPositionStays) {
        // parent_ is already the new one, so these setters convert into the new parent's space.
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = parent ? parent->transform_.lossyScale() : Vec3(1);
        // World scale 6 under a parent scale of 2 gives local 3. A zero parent axis keeps the
        // world value instead of dividing by zero.
        localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    // Needed even when the local values are unchanged, since the world pose now depends on another
    // parent.
    touch();
    // A root counts as having an active parent, hence the true.
    if (self.live_) w.refreshActivity(self, parent ? parent->activeInHierarchy_ : true);
    else self.activeInHierarchy_ = self.activeSelf_ && (!parent || parent->activeInHierarchy_);
}

int Transform::childCount() const { return int(object_->children_.size()); }

GameObject* Transform::child(int index) const {
    if (index < 0 || size_t(index) >= object_->children_.size()) return nullptr;
    return object_->children_[size_t(index)].get();
}

// Takes the first match at each level and does not go back: with two children "A" of which only
// the second has "B", "A/B" gives null. An empty path gives the object itself, and inactive
// objects are found as well.
GameObject* Transform::find(std::string_view path) const {
    const GameObject* at = object_;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& c : at->children_)
            if (c->name_ == part && !c->destroyPending_) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

// ---------------------------------------------------------------- GameObject

const std::shared_ptr<char>& lifeTokenOf(const GameObject* o) { return o->lifeToken().token(); }
const std::shared_ptr<char>& lifeTokenOf(const Component* c) { return c->lifeToken().token(); }

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
    // The back pointer stays valid because an object can be neither copied nor moved.
    transform_.object_ = this;
}

GameObject::~GameObject() = default;

std::string GameObject::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // An object still being built has its flag worked out here, without telling the world.
    if (!live_) {
        activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
        return;
    }
    world_->refreshActivity(*this, parent_ ? parent_->activeInHierarchy_ : true);
}

// Takes the first match in the order of attachment, by isA rather than by exact type.
Component* GameObject::getComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (c->type_->isA(type)) return c.get();
    return nullptr;
}

Component* GameObject::getComponent(std::string_view typeName) const {
    const TypeInfo* t = Registry::instance().find(typeName);
    return t ? getComponent(*t) : nullptr;
}

Component* GameObject::addComponent(const TypeInfo& type) { return attach(type.create(), type); }

Component* GameObject::attach(std::unique_ptr<Component> c, const TypeInfo& type) {
    Registry::instance().finalize();
    // Both pointers are set before componentAttached, so the world receives a component that can
    // already reach its object and type.
    c->object_ = this;
    c->type_ = &type;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (live_) world_->componentAttached(*raw);
    return raw;
}

bool GameObject::sendMessage(std::string_view name, const Value& arg) {
    if (!activeInHierarchy_) {
        log::error("message '{}' sent to inactive object '{}'", name, path());
        return false;
    }
    bool delivered = false;
    // Handlers may add components; walk by index over the ones present now.
    size_t n = components_.size();
    // The second bound covers a handler that leaves fewer components than there were at the start.
    for (size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i].get();
        const OpInfo* op = c->type_->op(name);
        if (!op) continue;
        // Set before the call: a component that has the operation but refuses the argument still
        // counts as a receiver, so the result is true although an error is logged.
        delivered = true;
        if (!op->invoke(*c, arg))
            log::error("message '{}' to '{}': {} cannot take the argument {}", name, path(),
                       c->typeName(), describe(arg));
    }
    if (!delivered) log::error("message '{}' has no receiver on '{}'", name, path());
    return delivered;
}

}  // namespace engine
