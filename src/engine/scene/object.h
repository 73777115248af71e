#pragma once
// Objects and their transforms. An object is active in the hierarchy when it and all its ancestors
// are active; only such objects are found by name or tag and step their components.
#include "engine/base/math.h"
#include "engine/registry/value.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class World;
struct TypeInfo;

class Transform {
  public:
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return math::toEuler(localRotation_); }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(Vec3 s);
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(math::fromEuler(e)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return math::toEuler(rotation()); }
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(const Quat& q);
    void setEulerAngles(Vec3 e) { setRotation(math::fromEuler(e)); }
    void setPositionAndRotation(Vec3 p, const Quat& q);

    Vec3 forward() const { return rotation() * math::kForward; }
    Vec3 right() const { return rotation() * math::kRight; }
    Vec3 up() const { return rotation() * math::kUp; }

    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const;

    void translate(Vec3 delta, bool worldSpace = false);
    // Rotates by Euler angles about the local axes (or the world's).
    void rotate(Vec3 eulerDegrees, bool worldSpace = false);
    void lookAt(Vec3 target, Vec3 up = math::kUp);

    GameObject* parent() const;
    void setParent(GameObject* parent, bool worldPositionStays = true);
    int childCount() const;
    GameObject* child(int index) const;
    // A descendant by relative path "A/B".
    GameObject* find(std::string_view path) const;

    // Grows whenever this transform or one of its ancestors moves; the physics reads it to notice
    // objects moved by game code.
    uint64_t version() const { return version_; }

    GameObject& gameObject() const { return *object_; }

  private:
    friend class GameObject;
    friend class SceneBuilder;
    friend class World;
    void touch();
    GameObject* object_ = nullptr;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    uint64_t version_ = 0;
};

class GameObject {
  public:
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    // The order in which the world made this object live: stable from run to run, unlike its
    // address.
    uint64_t serial() const { return serial_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }
    GameObject* parent() const { return parent_; }
    // Marked to survive scene loads (World::dontDestroyOnLoad).
    bool isPersistent() const { return persistent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    // Path from the root: "Root/Child/Grandchild".
    std::string path() const;

    template <typename T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <typename T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <typename T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    Component* getComponent(const TypeInfo& type) const;
    Component* getComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <typename T>
    T* addComponent();
    Component* addComponent(const TypeInfo& type);

    // Delivers a named message to every component here that has an operation of that name.
    // Returns false (and logs an error) when none has one or the object is inactive.
    bool sendMessage(std::string_view name, const Value& arg = {});

    bool destroyPending() const { return destroyPending_; }
    // Adopted by a world and not yet torn down.
    bool isLive() const { return live_; }
    const LifeToken& lifeToken() const { return life_; }

  private:
    friend class World;
    friend class SceneBuilder;
    friend class Transform;
    friend class Component;
    GameObject(World& world, std::string name);
    Component* attach(std::unique_ptr<Component> c, const TypeInfo& type);
    template <typename T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->collectInChildren<T>(out, includeInactive);
    }

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool live_ = false;  // adopted by the world (not merely being built by a loader)
    bool destroyPending_ = false;
    bool persistent_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
    LifeToken life_;
    uint64_t serial_ = 0;  // creation order
};

template <typename T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

}  // namespace engine

#include "engine/registry/registry.h"

namespace engine {
template <typename T>
T* GameObject::addComponent() {
    const TypeInfo* type = Registry::instance().find(std::type_index(typeid(T)));
    if (!type) {
        static_assert(std::is_base_of_v<Component, T>);
        registerComponent<T>(typeid(T).name());
        type = Registry::instance().find(std::type_index(typeid(T)));
    }
    return static_cast<T*>(attach(type->create(), *type));
}
}  // namespace engine
