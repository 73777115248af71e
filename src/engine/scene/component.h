#pragma once
// The base of every behaviour placed on an object. The world calls the hooks at fixed points of
// the frame (see docs/engine.md); a type that declares update, lateUpdate or fixedUpdate is
// stepped, others cost nothing per frame.
#include "engine/base/math.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"
#include "engine/registry/value.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Transform;
class World;
struct TypeInfo;
class Collider;

// A touch between two solid bodies, as the physics reports it.
struct Collision {
    Collider* collider = nullptr;  // the other body's collider
    GameObject* gameObject = nullptr;
    Vec3 point{0};
    Vec3 relativeVelocity{0};
};

class Component {
public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    const TypeInfo& typeInfo() const { return *type_; }
    const std::string& typeName() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <typename T>
    T* getComponent() const;

    // Delayed calls of this component's own operations, in game seconds.
    void invoke(std::string_view op, float delay);
    void invokeRepeating(std::string_view op, float delay, float rate);
    void cancelInvoke(std::string_view op);
    void cancelInvoke();
    bool isInvoking(std::string_view op) const;
    bool isInvoking() const;

    // Resumable routines; they stop when the object is deactivated or destroyed.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    const LifeToken& lifeToken() const { return life_; }

    // Lifecycle hooks.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Physics events, delivered to the components of both objects.
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerStay(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}
    virtual void onCollisionEnter(const Collision& collision) {}

protected:
    Component() = default;

private:
    friend class World;
    friend class SceneBuilder;
    friend class GameObject;
    friend class RequiredCheck;
    GameObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    LifeToken life_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;       // on enable has run and on disable has not (enabled and active)
    bool registered_ = false; // known to the world's step lists
    bool destroyPending_ = false;
    uint64_t unsetReported_ = 0;  // the required references reported already (registry/required.h)
};

}  // namespace engine
