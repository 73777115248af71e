#pragma once
// The world: every live object, the frame loop, delayed calls, routines and scene changes.
// One world runs at a time; tests may create several in turn.
#include "engine/scene/object.h"
#include "engine/base/random.h"
#include "engine/base/time.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class SettingsStore;
class Resources;

// Where each system steps inside a phase of the frame, whatever order they were first used in.
// Each system type names its place as `static constexpr int kOrder`; docs/engine.md lists them.
namespace system_order {
inline constexpr int kDevice = 10;             // device facts (no phase work)
inline constexpr int kDisplay = 12;            // the window's size and fullscreen (no phase work)
inline constexpr int kInput = 20;              // input: keys, axes, controllers of this frame
inline constexpr int kDesktopNative = 30;      // input: the publisher stand-in's advert keys
inline constexpr int kEventSystem = 40;        // input: pointer events and button clicks
inline constexpr int kPhysics = 50;            // physics: simulation, then its events
inline constexpr int kAnimation = 60;          // animate: clips and state machines
inline constexpr int kTween = 70;              // animate: tweens
inline constexpr int kParticles = 80;          // animate: particles
inline constexpr int kAudio = 90;              // animate: sound clocks
inline constexpr int kRenderSettings = 100;    // draw data (no phase work)
inline constexpr int kRenderScene = 110;       // draw data (no phase work)
inline constexpr int kQuality = 120;           // draw data (no phase work)
inline constexpr int kOverlay = 130;           // draw: the immediate-mode overlay pass
inline constexpr int kPresenter = 140;         // draw: the window's renderer, after the overlay
inline constexpr int kFocusSave = 150;         // draw: saves the settings once the window lost focus
inline constexpr int kGame = 190;              // game state kept by the world (no phase work)
inline constexpr int kCache = 200;             // resource caches (no phase work)
inline constexpr int kTooling = 300;           // scenario runner watchers, last
}  // namespace system_order

// A part of the engine that joins the frame at fixed points: physics, UI events, animation,
// audio, drawing. Created on first use through World::system<S>().
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void physicsStep(float dt) {}   // the simulation, after every physics-step hook
    virtual void physicsEvents() {}         // trigger and contact events of that step
    virtual void input() {}                 // pointer events and button clicks
    virtual void animate(float dt) {}       // clips, state machines, sound clocks (before late steps)
    virtual void draw() {}                  // after late steps
    virtual void objectDestroyed(GameObject& o) {}
    // Game code or a script placed `o` somewhere new and wants it there at rest.
    virtual void objectTeleported(GameObject& o) {}
    virtual void sceneChanged() {}
};

// The background load of a scene: progress rises to 0.9 while it is prepared and reaches 1 when
// the scene is shown; while activation is held the prepared scene waits.
class SceneLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return scene_; }

private:
    friend class World;
    std::string scene_;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

struct WorldOptions {
    std::filesystem::path assets;          // assets/ folder; empty: the built-in default
    SettingsStore* prefs = nullptr;        // not owned; a private in-memory store when null
    uint64_t seed = 12345;
    // Whether anything draws this world's pictures. A headless run says no, and work that only
    // makes pictures (particles marked visualOnly) is skipped; nothing the game decides reads it.
    bool drawn = true;
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world currently running frames (the last one created that is still alive).
    static World* current();

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    bool drawn() const { return drawn_; }
    SettingsStore& prefs() { return *prefs_; }
    Resources& resources() { return *resources_; }
    const std::filesystem::path& assets() const { return assets_; }

    // --- objects
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // A copy of `original` with its whole subtree; references inside the copy point at the copy.
    GameObject* instantiate(GameObject* original, Vec3 position, const Quat& rotation,
                            GameObject* parent = nullptr);
    GameObject* instantiate(GameObject* original);
    // A new object tree from a template file under assets/templates/.
    GameObject* instantiateTemplate(std::string_view templateName, Vec3 position, const Quat& rotation,
                                    GameObject* parent = nullptr);
    // Destruction happens at the end of the frame; the object stays findable until then.
    void destroy(GameObject* object);
    void destroy(Component* component);
    void destroy(GameObject* object, float delay);
    // Moves an object and tells the systems, so a rigid body arrives at rest.
    void teleport(GameObject& object, Vec3 position, const Quat& rotation);
    // Keeps a root object (and its subtree) alive across scene loads.
    void dontDestroyOnLoad(GameObject* object);

    // The first active object with that name, or the object at the path "A/B/C".
    GameObject* find(std::string_view nameOrPath) const;
    GameObject* findIncludingInactive(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    template <typename T>
    T* findObjectOfType() const {
        for (GameObject* o : objects_)
            if (o && o->isLive() && o->activeInHierarchy())
                if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (GameObject* o : objects_)
            if (o && o->isLive() && (includeInactive || o->activeInHierarchy()))
                for (T* t : o->getComponents<T>()) out.push_back(t);
        return out;
    }
    // The first component of a registered type (or a type derived from it) on an active object.
    Component* findComponentByType(std::string_view typeName) const;
    // Every live object in creation order (inactive ones included).
    std::vector<GameObject*> allObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    // --- frames
    // Runs one frame that lasted `realTicks` of real time.
    void frame(int64_t realTicks);
    void frameSeconds(double realSeconds) { frame(Time::fromSeconds(realSeconds)); }

    // --- scenes
    const std::vector<std::string>& buildList() const { return buildList_; }
    int buildIndexOf(std::string_view scene) const;
    // Loading happens at the end of the current frame.
    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name);
    std::shared_ptr<SceneLoad> loadSceneAsync(int buildIndex);
    // Loads at once, outside a frame (tests, tools). False (logged) when the file is bad; the
    // running scene then stays.
    bool loadSceneNow(std::string_view name);
    // Loads a scene file from any path at once (tests and tools).
    bool loadSceneFile(const std::filesystem::path& file, std::string sceneName);
    const std::string& activeSceneName() const { return activeScene_; }
    bool sceneChangePending() const { return pendingScene_.has_value() || !asyncLoads_.empty(); }
    // Starts the game as the application does: build index 0, then the boot hooks after it loads.
    void boot();
    // Functions that run once after the first scene of a boot has loaded.
    static void addBootHook(std::function<void(World&)> hook);
    // The scene where the start-up chain ends (the game's menu). Until it is active, a scene of
    // the chain that fails to load leaves nothing playable, so the boot counts as failed. Without
    // one, the chain ends with build index 0.
    static void setBootEnd(std::string scene);
    // Why the boot cannot go on (a missing or broken build list, a scene of the start-up chain
    // that does not load); the players stop and exit non-zero when it is set.
    const std::optional<std::string>& bootError() const { return bootError_; }
    // The start-up chain is still on its way to the scene where it ends.
    bool inBootChain() const { return bootChain_; }

    // --- systems
    template <typename S>
    S& system() {
        static_assert(requires { S::kOrder; }, "a world system names its place: static constexpr int kOrder");
        auto it = systemIndex_.find(typeid(S));
        if (it != systemIndex_.end()) return static_cast<S&>(*it->second);
        auto owned = std::make_unique<S>(*this);
        S& made = *owned;
        addSystem(std::move(owned), S::kOrder);
        systemIndex_[typeid(S)] = &made;
        return made;
    }
    template <typename S>
    S* findSystem() const {
        auto it = systemIndex_.find(typeid(S));
        return it == systemIndex_.end() ? nullptr : static_cast<S*>(it->second);
    }
    // The systems in the order they step (tests and debugging).
    std::vector<const WorldSystem*> systemsInOrder() const;

    // Observes each phase of the frame (the frame-order test and debugging).
    std::function<void(const char* phase)> phaseObserver;

private:
    friend class GameObject;
    friend class Transform;
    friend class Component;
    friend class SceneBuilder;
    struct Invocation;
    struct RoutineEntry;
    struct PendingScene {
        std::string name;
        std::shared_ptr<SceneLoad> async;
    };

    // Lifecycle plumbing used by objects, components and the scene builder.
    GameObject* newObject(std::string name);                  // not yet live
    void adoptRoot(std::unique_ptr<GameObject> root);         // makes a built tree live (no activation)
    void makeLive(GameObject& o);
    // A new tree under `parent` (a root when null), placed, made live and activated.
    GameObject* placeLive(std::unique_ptr<GameObject> root, GameObject* parent, Vec3 position,
                          const Quat& rotation);
    void activateTree(GameObject& o);                         // awake / on enable where due
    void registerComponent(Component& c);
    void componentAttached(Component& c);
    void refreshActivity(GameObject& o, bool parentActive);
    void componentBecameLive(Component& c);
    void componentStoppedLive(Component& c);
    void updateLiveness(Component& c);
    void runStart(Component& c);
    // Runs awake, then reports the required references declared for that point.
    void awaken(Component& c);
    void teardown(GameObject& o);
    void flushDestroyed();
    void compactLists();
    void unloadScene();
    bool switchToScene(const std::string& name, std::vector<std::unique_ptr<GameObject>> staged);
    void processAsyncLoads();
    void processPendingScene();

    void scheduleInvoke(Component& c, std::string_view op, int64_t delay, int64_t repeat);
    void cancelInvokes(const Component& c, std::string_view op, bool all);
    bool invoking(const Component& c, std::string_view op, bool any) const;
    void runDueInvocations();
    RoutineId startRoutine(Component& c, Routine r);
    void stopRoutine(const Component& c, RoutineId id);
    void stopRoutinesOf(const Component& c);
    void resumeRoutines();
    bool routineReady(const RoutineWait& w) const;

    void phase(const char* name) {
        if (phaseObserver) phaseObserver(name);
    }
    std::unique_ptr<GameObject> detach(GameObject& o);

    World* previous_ = nullptr;
    std::filesystem::path assets_;
    Time time_;
    Random random_;
    bool drawn_ = true;
    SettingsStore* prefs_ = nullptr;
    std::unique_ptr<SettingsStore> ownPrefs_;
    std::unique_ptr<Resources> resources_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<GameObject*> objects_;  // creation order; null entries are compacted between frames
    uint64_t nextSerial_ = 1;
    std::vector<Component*> updateList_, lateList_, fixedList_, startQueue_;
    bool listsHaveHoles_ = false;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<std::pair<int64_t, Ref<GameObject>>> delayedDestroys_;
    std::vector<std::unique_ptr<Invocation>> invocations_;
    uint64_t invokeSeq_ = 0;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    RoutineId nextRoutine_ = 1;
    // Sorted by kOrder (ties by creation); every phase walks a copy of the list, so a system
    // made during a phase steps from the next phase on.
    struct OrderedSystem {
        int order;
        std::unique_ptr<WorldSystem> system;
    };
    std::vector<OrderedSystem> systems_;
    std::map<std::type_index, WorldSystem*> systemIndex_;
    void addSystem(std::unique_ptr<WorldSystem> s, int order);
    template <typename F>
    void forEachSystem(F&& f);
    std::vector<std::string> buildList_;
    std::string activeScene_;
    std::optional<PendingScene> pendingScene_;
    std::vector<std::shared_ptr<SceneLoad>> asyncLoads_;
    struct StagedAsync;
    std::vector<std::unique_ptr<StagedAsync>> staged_;
    bool inFrame_ = false;
    bool booting_ = false;
    bool bootChain_ = false;
    std::optional<std::string> bootError_;
    std::string buildListError_;

    void failBoot(std::string why);
    void sceneLoadFailed(const std::string& scene);
};

}  // namespace engine
