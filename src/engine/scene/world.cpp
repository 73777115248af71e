/*
 * Runs a game world from object creation to destruction. The tree under roots_ owns the objects,
 * while objects_, the step lists and the queues hold plain pointers into it. New objects pass
 * through makeLive, which lists them, and then refreshActivity, which wakes their components and,
 * through updateLiveness, queues their start. frame advances the clock and runs its phases in a
 * fixed order; destroy and loadScene only record a request, which the last phases carry out.
 * Entries in the lists must therefore be dropped or nulled before the objects they point to are
 * freed.
 */
#include "engine/scene/world.h"

#include "engine/app/resources.h"
#include "engine/base/log.h"
#include "engine/registry/json_io.h"
#include "engine/registry/registry.h"
#include "engine/registry/required.h"
#include "engine/scene/scene_builder.h"
#include "engine/settings/settings_store.h"

#include <algorithm>

namespace engine {

// A delayed call to a named operation. target turns null once the component is gone, while owner
// is only compared for identity and never followed. due and repeat are game ticks, a repeat of 0
// means one call, and seq keeps calls with the same due time in the order they were scheduled.
struct World::Invocation {
    Ref<Component> target;
    const Component* owner = nullptr;
    std::string op;
    int64_t due = 0;
    int64_t repeat = 0;
    uint64_t seq = 0;
    bool cancelled = false;
};

// A running routine and the component it belongs to. Stopping one only sets stopped; the entry and
// its coroutine frame stay until resumeRoutines sweeps them, so a routine may stop itself while it
// runs.
struct World::RoutineEntry {
    Ref<Component> owner;
    const Component* ownerRaw = nullptr;
    RoutineId id = 0;
    Routine routine;
    bool stopped = false;
};

// A scene that is built but not shown. Its roots are owned here and have not been through
// makeLive, so no lookup finds them and none of their components has been woken by the world.
struct World::StagedAsync {
    std::shared_ptr<SceneLoad> load;
    std::vector<std::unique_ptr<GameObject>> roots;
    int64_t stagedFrame = 0;
};

namespace {
World* gCurrent = nullptr;

// A static inside a function is created on first use, so a hook can be added during static
// initialisation of another source file, whatever the order. The list is shared by all worlds in
// the process.
std::vector<std::function<void(World&)>>& bootHooks() {
    static std::vector<std::function<void(World&)>> hooks;
    return hooks;
}

// Makes `w` the world that routines and lookups see while it runs, restoring the previous one.
struct CurrentWorld {
    World* saved;
    explicit CurrentWorld(World* w) : saved(gCurrent) { gCurrent = w; }
    ~CurrentWorld() { gCurrent = saved; }
};
}  // namespace

World* World::current() { return gCurrent; }

void World::addSystem(std::unique_ptr<WorldSystem> system, int order) {
    // upper_bound puts a new system behind those of equal order: adding another 0 to orders 0, 10
    // gives 0, 0 (new), 10. Equal orders thus run in the order they were added.
    auto at = std::upper_bound(systems_.begin(), systems_.end(), order,
                               [](int o, const OrderedSystem& e) { return o < e.order; });
    systems_.insert(at, OrderedSystem{order, std::move(system)});
}

template <typename F>
void World::forEachSystem(F&& f) {
    // A copy: a system may make another one while it steps.
    std::vector<WorldSystem*> now;
    // The copied pointers survive a growing systems_, because each system is held by unique_ptr. A
    // system added during the loop is first reached by the next forEachSystem call.
    now.reserve(systems_.size());
    for (auto& e : systems_) now.push_back(e.system.get());
    for (WorldSystem* s : now) f(*s);
}

std::vector<const WorldSystem*> World::systemsInOrder() const {
    std::vector<const WorldSystem*> out;
    for (auto& e : systems_) out.push_back(e.system.get());
    return out;
}

void World::addBootHook(std::function<void(World&)> hook) { bootHooks().push_back(std::move(hook)); }

namespace {
// Names the scene that ends the start-up chain; switchToScene compares each loaded scene with it.
std::string& bootEnd() {
    static std::string scene;
    return scene;
}
}  // namespace

void World::setBootEnd(std::string scene) { bootEnd() = std::move(scene); }

// A faulty build list does not stop construction. The reason is kept in buildListError_ and
// becomes the boot error if boot is called, while loading a scene by name works without any list.
World::World(WorldOptions options) : previous_(gCurrent) {
    Registry::instance().finalize();
    assets_ = options.assets.empty() ? defaultAssetsPath() : options.assets;
    random_.setSeed(options.seed);
    drawn_ = options.drawn;
    prefs_ = options.prefs;
    // prefs_ is never null after this, which frame and switchToScene rely on when they use it
    // unchecked.
    if (!prefs_) {
        ownPrefs_ = std::make_unique<SettingsStore>(std::filesystem::path());
        prefs_ = ownPrefs_.get();
    }
    resources_ = std::make_unique<Resources>(assets_);
    gCurrent = this;

    std::filesystem::path buildFile = assets_ / "build.json";
    std::error_code ec;
    if (std::filesystem::exists(buildFile, ec)) {
        std::string err;
        auto doc = SceneBuilder::parseFile(buildFile, err);
        if (!doc) {
            buildListError_ = err;
        } else if (!doc->is_object() || !doc->contains("scenes") || !(*doc)["scenes"].is_array()) {
            buildListError_ = fmt::format("{}: expected {{\"scenes\": [names...]}}", buildFile.string());
        } else {
            for (auto& s : (*doc)["scenes"]) {
                if (s.is_string()) {
                    buildList_.push_back(s.get<std::string>());
                } else {
                    // One bad entry empties the whole list. With ["a", 3, "b"] no scene is left,
                    // where skipping the 3 would silently turn "b" from build index 2 into 1.
                    buildListError_ = fmt::format("{}: scene names must be strings, found {}",
                                                  buildFile.string(), jsonText(s));
                    buildList_.clear();
                    break;
                }
            }
        }
        if (!buildListError_.empty()) log::error("{}", buildListError_);
    } else {
        buildListError_ = fmt::format("{} is missing: there is no scene to start", buildFile.string());
    }
}

World::~World() {
    // Callbacks run during teardown must find this world through World::current(). Teardown also
    // reports each object to the systems, so systems_ is cleared only after the objects are gone.
    CurrentWorld guard(this);
    // Tear everything down with the usual callbacks, persistent objects included.
    for (auto& r : roots_) teardown(*r);
    roots_.clear();
    objects_.clear();
    routines_.clear();
    invocations_.clear();
    staged_.clear();
    systems_.clear();
    if (prefs_) prefs_->save();
    if (gCurrent == this) gCurrent = previous_;
}

// ---------------------------------------------------------------- objects

GameObject* World::newObject(std::string name) { return new GameObject(*this, std::move(name)); }

// Without a parent the object becomes a root. The tree owns it, and the returned pointer is only
// borrowed. Under an inactive parent it is listed but stays inactive.
GameObject* World::createObject(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> o(newObject(std::move(name)));
    GameObject* raw = o.get();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(o));
    } else {
        roots_.push_back(std::move(o));
    }
    makeLive(*raw);
    raw->activeInHierarchy_ = false;
    refreshActivity(*raw, parent ? parent->activeInHierarchy_ : true);
    return raw;
}

// Lists the tree but wakes nothing. The caller must follow with activateTree, which lets
// switchToScene adopt every root before the first awake runs.
void World::adoptRoot(std::unique_ptr<GameObject> root) {
    GameObject* raw = root.get();
    roots_.push_back(std::move(root));
    makeLive(*raw);
}

// Numbers and lists a tree with parents before children. The order of objects_ decides which of
// several matches the find functions return. activeInHierarchy_ is reset to false because
// refreshActivity acts only on a change and would otherwise skip the wake-up.
void World::makeLive(GameObject& o) {
    o.live_ = true;
    o.world_ = this;
    o.serial_ = nextSerial_++;
    o.activeInHierarchy_ = false;
    objects_.push_back(&o);
    for (auto& c : o.components_) registerComponent(*c);
    for (auto& ch : o.children_) makeLive(*ch);
}

void World::activateTree(GameObject& o) {
    refreshActivity(o, o.parent_ ? o.parent_->activeInHierarchy_ : true);
}

// Puts the component into the step lists for the hooks its type declares. Inactive ones are listed
// too and skipped by their live_ flag, so switching one off and on keeps its place. registered_
// prevents a second entry, which would mean two calls per step.
void World::registerComponent(Component& c) {
    if (c.registered_) return;
    c.registered_ = true;
    unsigned h = c.type_->hooks;
    if (h & kHookUpdate) updateList_.push_back(&c);
    if (h & kHookLateUpdate) lateList_.push_back(&c);
    if (h & kHookFixedUpdate) fixedList_.push_back(&c);
}

// On an inactive object nothing is woken here; refreshActivity does it when the object first
// becomes active. awoken_ is set before the hook so that a nested activity change cannot wake the
// component twice.
void World::componentAttached(Component& c) {
    registerComponent(c);
    if (c.object_->activeInHierarchy_) {
        c.awoken_ = true;
        awaken(c);
        updateLiveness(c);
    }
}

void World::awaken(Component& c) {
    if (c.type_->required.empty()) return c.awake();
    // The hook may end the component's life, so it is touched again only if the weak reference
    // still holds. Required fields are checked after awake, which gives the component a chance to
    // fill them.
    Ref<Component> self(&c);
    c.awake();
    if (self) checkRequired(c, CheckAt::Awake);
}

// Carries a change of activity down the tree. An unchanged object ends the walk: when a parent
// turns active but its child has activeSelf_ false, the child goes from false to false and nothing
// below it is visited. The new flag is stored before any callback, so callbacks already see it.
void World::refreshActivity(GameObject& o, bool parentActive) {
    bool now = parentActive && o.activeSelf_;
    if (now == o.activeInHierarchy_) return;
    o.activeInHierarchy_ = now;
    Ref<GameObject> self(&o);
    // Callbacks may add components or change the hierarchy: walk by index and re-check.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (now && !c.awoken_ && !c.destroyPending_) {
            c.awoken_ = true;
            awaken(c);
            if (!self) return;
        }
        // Routines end for good when their object is deactivated. Nothing clears their stopped
        // flag, so activating the object again does not continue them.
        if (!now) stopRoutinesOf(c);
        // If a callback toggled the object, the nested call has already settled liveness for the
        // newer state, and this older pass must not apply its own.
        if (o.activeInHierarchy_ == now) updateLiveness(c);
        if (!self) return;
    }
    if (o.activeInHierarchy_ != now) return;  // a callback toggled the object again
    for (size_t i = 0; i < o.children_.size(); ++i) {
        GameObject& ch = *o.children_[i];
        refreshActivity(ch, o.activeInHierarchy_);
        if (!self) return;
    }
}

// live_ remembers the last state told to the component, so onEnable and onDisable run only on a
// real change and alternate. A component switched off and on before its start is queued twice; the
// second entry is skipped because started_ is set by then.
void World::updateLiveness(Component& c) {
    bool should = c.enabled_ && c.awoken_ && c.object_->activeInHierarchy_ && !c.destroyPending_;
    if (should == c.live_) return;
    c.live_ = should;
    if (should) {
        c.onEnable();
        if (!c.started_) startQueue_.push_back(&c);
    } else {
        c.onDisable();
    }
}

void World::runStart(Component& c) {
    if (c.started_) return;
    // Set before the hook, so start cannot run twice even if it leads back here. Besides the start
    // phase, the step loops call this for components that went live after that phase.
    c.started_ = true;
    if (c.type_->required.empty()) return c.start();
    // Looked at after the hook, so a component may fill a required reference itself as it starts.
    Ref<Component> self(&c);
    c.start();
    if (self) checkRequired(c, CheckAt::Start);
}

GameObject* World::instantiate(GameObject* original) {
    if (!original) return nullptr;
    return instantiate(original, original->transform().position(), original->transform().rotation());
}

GameObject* World::instantiate(GameObject* original, Vec3 position, const Quat& rotation,
                               GameObject* parent) {
    if (!original) {
        log::error("instantiate: the original is null");
        return nullptr;
    }
    // remap records which copy stands for which original. It needs an entry for the whole tree
    // before any field is copied.
    RefRemap remap;
    std::vector<std::pair<const Component*, Component*>> pairs;
    // First the copies of every object and component, so references can be remapped.
    std::function<std::unique_ptr<GameObject>(const GameObject&)> cloneTree =
        [&](const GameObject& src) {
            std::unique_ptr<GameObject> dst(newObject(src.name_));
            dst->tag_ = src.tag_;
            dst->activeSelf_ = src.activeSelf_;
            dst->transform_.localPosition_ = src.transform_.localPosition_;
            dst->transform_.localRotation_ = src.transform_.localRotation_;
            dst->transform_.localScale_ = src.transform_.localScale_;
            remap.objects[&src] = dst.get();
            for (auto& c : src.components_) {
                // Parts already queued for destruction are left out of the copy and have no entry
                // in remap.
                if (c->destroyPending_) continue;
                auto copy = c->type_->create();
                copy->object_ = dst.get();
                copy->type_ = c->type_;
                copy->enabled_ = c->enabled_;
                remap.components[c.get()] = copy.get();
                pairs.emplace_back(c.get(), copy.get());
                dst->components_.push_back(std::move(copy));
            }
            for (auto& ch : src.children_) {
                if (ch->destroyPending_) continue;
                auto childCopy = cloneTree(*ch);
                childCopy->parent_ = dst.get();
                dst->children_.push_back(std::move(childCopy));
            }
            return dst;
        };
    std::unique_ptr<GameObject> root = cloneTree(*original);
    // A second pass, because a field of the first object may refer to a component on the last
    // child, whose copy exists only now.
    for (auto& [src, dst] : pairs)
        for (auto& f : src->type_->fields) f.copy(*src, *dst, remap);

    return placeLive(std::move(root), parent, position, rotation);
}

GameObject* World::instantiateTemplate(std::string_view name, Vec3 position, const Quat& rotation,
                                       GameObject* parent) {
    SceneBuilder builder(*this, fmt::format("template '{}'", name));
    GameObject* built = builder.buildTemplate(name);
    if (!built) {
        for (auto& e : builder.errors()) log::error("{}", e);
        return nullptr;
    }
    // Only the first root handed over by the builder is placed. A template that cannot be built
    // gives null, with the builder's errors in the log.
    auto roots = builder.takeRoots();
    return placeLive(std::move(roots.front()), parent, position, rotation);
}

GameObject* World::placeLive(std::unique_ptr<GameObject> root, GameObject* parent, Vec3 position,
                             const Quat& rotation) {
    GameObject* raw = root.get();
    // The parent is linked and the pose is set before makeLive and activateTree, so awake already
    // sees both. The position and rotation passed in replace those the root was copied or built
    // with; its scale stays.
    raw->parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(root));
    else
        roots_.push_back(std::move(root));
    raw->transform_.setPosition(position);
    raw->transform_.setRotation(rotation);
    makeLive(*raw);
    activateTree(*raw);
    return raw;
}

// Only marks and queues. The object keeps its live_ flag, so lookups can still return it until
// flushDestroyed tears it down. Null, objects already queued and objects not yet live are ignored.
void World::destroy(GameObject* object) {
    if (!object || object->destroyPending_ || !object->live_) return;
    object->destroyPending_ = true;
    destroyQueue_.push_back(object);
    listsHaveHoles_ = true;
}

void World::destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    componentDestroyQueue_.push_back(component);
}

// The delay counts game time: at a time scale of 0.5, 2 seconds take about 4 real ones. The weak
// reference lets the entry lapse if the object is gone earlier.
void World::destroy(GameObject* object, float delay) {
    if (delay <= 0) return destroy(object);
    delayedDestroys_.emplace_back(time_.gameTicks_ + Time::fromSeconds(delay), Ref<GameObject>(object));
}

void World::teleport(GameObject& object, Vec3 position, const Quat& rotation) {
    object.transform().setPositionAndRotation(position, rotation);
    forEachSystem([&](WorldSystem& s) { s.objectTeleported(object); });
}

void World::dontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // unloadScene looks at persistent_ on roots only, so a child carrying the flag would still go
    // with its root. That is why it is moved out first.
    if (object->parent_) {
        log::warn("only root objects survive scene loads; '{}' is moved to the root", object->path());
        object->transform_.setParent(nullptr, true);
    }
    object->persistent_ = true;
}

namespace {
bool matchesPath(const GameObject& o, std::string_view path) {
    // "A/B/C": the object named C whose parent is B whose parent is A, A being a root.
    const GameObject* at = &o;
    // Compares from the end of the path upwards. For "Ship/Gun" the object must be named Gun, then
    // its parent Ship; no slash is left, so Ship must have no parent. An object at
    // "Fleet/Ship/Gun" therefore does not match.
    while (true) {
        size_t slash = path.rfind('/');
        std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (!at || at->name() != last) return false;
        if (slash == std::string_view::npos) return at->parent() == nullptr;
        path = path.substr(0, slash);
        at = at->parent();
    }
}
}  // namespace

// A slash turns the argument into a path from a root. "Door" matches an active object at any
// depth, but "/Door" only a root of that name. With several matches, the first in objects_ wins.
GameObject* World::find(std::string_view nameOrPath) const {
    bool isPath = nameOrPath.find('/') != std::string_view::npos;
    std::string_view path = nameOrPath;
    if (isPath && path.front() == '/') path.remove_prefix(1);
    for (GameObject* o : objects_) {
        if (!o || !o->live_ || !o->activeInHierarchy_) continue;
        if (isPath ? matchesPath(*o, path) : o->name_ == nameOrPath) return o;
    }
    return nullptr;
}

GameObject* World::findIncludingInactive(std::string_view nameOrPath) const {
    bool isPath = nameOrPath.find('/') != std::string_view::npos;
    std::string_view path = nameOrPath;
    if (isPath && path.front() == '/') path.remove_prefix(1);
    for (GameObject* o : objects_) {
        // Unlike find, this does not ask for activity. Objects of a scene that is still staged are
        // not in objects_ and stay out of reach.
        if (!o || !o->live_) continue;
        if (isPath ? matchesPath(*o, path) : o->name_ == nameOrPath) return o;
    }
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    for (GameObject* o : objects_)
        if (o && o->live_ && o->activeInHierarchy_ && o->tag_ == tag) return o;
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* o : objects_)
        if (o && o->live_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o);
    return out;
}

Component* World::findComponentByType(std::string_view typeName) const {
    // An unknown type name and a known type with no active instance both give null, without a log
    // entry.
    const TypeInfo* t = Registry::instance().find(typeName);
    if (!t) return nullptr;
    for (GameObject* o : objects_)
        if (o && o->live_ && o->activeInHierarchy_)
            if (Component* c = o->getComponent(*t)) return c;
    return nullptr;
}

// Includes inactive objects and those queued for destruction but not yet torn down.
std::vector<GameObject*> World::allObjects() const {
    std::vector<GameObject*> out;
    for (GameObject* o : objects_)
        if (o && o->live_) out.push_back(o);
    return out;
}

// Hands ownership to the caller; dropping the result frees the object with all its children. The
// step lists must hold no pointers into that tree by then.
std::unique_ptr<GameObject> World::detach(GameObject& o) {
    auto& siblings = o.parent_ ? o.parent_->children_ : roots_;
    for (auto it = siblings.begin(); it != siblings.end(); ++it)
        if (it->get() == &o) {
            std::unique_ptr<GameObject> owned = std::move(*it);
            siblings.erase(it);
            return owned;
        }
    return nullptr;
}

// ---------------------------------------------------------------- destruction

void World::teardown(GameObject& o) {
    // Marked first, so a callback that destroys this object again has no effect. For each
    // component onDisable comes before onDestroy, and onDestroy runs only if awake did. References
    // expire after the callbacks, so they still work inside them. Children are finished before the
    // systems hear of their parent. No memory is freed here.
    o.destroyPending_ = true;
    for (auto& cp : o.components_) {
        Component& c = *cp;
        c.destroyPending_ = true;
        if (c.live_) {
            c.live_ = false;
            c.onDisable();
        }
        if (c.awoken_) c.onDestroy();
        stopRoutinesOf(c);
        cancelInvokes(c, {}, true);
        c.life_.expire();
        listsHaveHoles_ = true;
    }
    for (auto& ch : o.children_) teardown(*ch);
    forEachSystem([&](WorldSystem& s) { s.objectDestroyed(o); });
    o.activeInHierarchy_ = false;
    o.live_ = false;
    o.life_.expire();
    listsHaveHoles_ = true;
}

void World::flushDestroyed() {
    // Due entries move to the normal queue and are handled by the loop below in the same call.
    // Entries whose object is already gone are just dropped.
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        if (!it->second) it = delayedDestroys_.erase(it);
        else if (it->first <= time_.gameTicks_) {
            destroy(it->second.get());
            it = delayedDestroys_.erase(it);
        } else ++it;
    }
    // onDestroy handlers may destroy more; keep going until nothing is queued.
    while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
        // The queue is moved out before the walk because onDestroy may queue more components;
        // those land in the emptied queue and are taken by the next round.
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (Component* c : comps) {
            GameObject* o = c->object_;
            if (!o || o->destroyPending_) continue;  // goes with its object
            if (c->live_) {
                c->live_ = false;
                c->onDisable();
            }
            if (c->awoken_) c->onDestroy();
            stopRoutinesOf(*c);
            cancelInvokes(*c, {}, true);
            c->life_.expire();
            listsHaveHoles_ = true;
            auto& v = o->components_;
            for (auto it = v.begin(); it != v.end(); ++it)
                if (it->get() == c) {
                    // The pointer may still sit in a step list: null it there before freeing.
                    for (auto* list : {&updateList_, &lateList_, &fixedList_, &startQueue_})
                        std::replace(list->begin(), list->end(), c, static_cast<Component*>(nullptr));
                    v.erase(it);
                    break;
                }
        }
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        // Skip objects whose ancestor is also queued: they go with it.
        for (GameObject* o : objs) {
            // With a parent and its child both queued, only the parent is torn down here. The
            // recursion in teardown covers the child, which would otherwise get its callbacks
            // twice.
            bool ancestorQueued = false;
            for (GameObject* p = o->parent_; p; p = p->parent_)
                if (std::find(objs.begin(), objs.end(), p) != objs.end()) ancestorQueued = true;
            if (ancestorQueued) continue;
            teardown(*o);
        }
        for (GameObject* o : objs) {
            bool ancestorQueued = false;
            for (GameObject* p = o->parent_; p; p = p->parent_)
                if (std::find(objs.begin(), objs.end(), p) != objs.end()) ancestorQueued = true;
            if (ancestorQueued) continue;
            // The step lists and objects_ still point into the tree that detach is about to
            // release, so they are cleaned first.
            compactLists();
            std::unique_ptr<GameObject> owned = detach(*o);
        }
    }
}

// Removal shifts the later entries down, so this must not run while a step loop walks a list by
// index, or components would be skipped. The flag makes the call cheap when nothing has died.
void World::compactLists() {
    if (!listsHaveHoles_) return;
    listsHaveHoles_ = false;
    auto dead = [](Component* c) { return !c || c->destroyPending_; };
    for (auto* list : {&updateList_, &lateList_, &fixedList_, &startQueue_})
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](GameObject* o) { return !o || !o->live_; }),
                   objects_.end());
}

// ---------------------------------------------------------------- delayed calls

void World::scheduleInvoke(Component& c, std::string_view op, int64_t delay, int64_t repeat) {
    // The name is checked now, so a wrong one is reported where the call is requested and not
    // later when it falls due.
    if (!c.type_->op(op)) {
        log::error("{} on '{}' has no operation '{}' to call later", c.typeName(),
                   c.gameObject().path(), op);
        return;
    }
    auto inv = std::make_unique<Invocation>();
    inv->target = Ref<Component>(&c);
    inv->owner = &c;
    inv->op = std::string(op);
    // A negative delay counts as 0. Even then the call is not made here but by the next
    // runDueInvocations.
    inv->due = time_.gameTicks_ + std::max<int64_t>(0, delay);
    inv->repeat = repeat;
    inv->seq = invokeSeq_++;
    invocations_.push_back(std::move(inv));
}

// Entries are only marked, because runDueInvocations may be walking pointers to them while an
// operation cancels. It erases them after its loop. With all set, op is ignored.
void World::cancelInvokes(const Component& c, std::string_view op, bool all) {
    for (auto& inv : invocations_)
        if (inv->owner == &c && (all || inv->op == op)) inv->cancelled = true;
}

bool World::invoking(const Component& c, std::string_view op, bool any) const {
    for (auto& inv : invocations_)
        if (!inv->cancelled && inv->owner == &c && inv->target && (any || inv->op == op)) return true;
    return false;
}

void World::runDueInvocations() {
    // Collected up front, as operations may schedule more calls. The entries live on the heap, so
    // these pointers survive a growing list, and calls added meanwhile wait for the next frame.
    std::vector<Invocation*> due;
    for (auto& inv : invocations_)
        if (!inv->cancelled && inv->due <= time_.gameTicks_) due.push_back(inv.get());
    std::sort(due.begin(), due.end(), [](const Invocation* a, const Invocation* b) {
        return a->due != b->due ? a->due < b->due : a->seq < b->seq;
    });
    for (Invocation* inv : due) {
        if (inv->cancelled) continue;
        Component* c = inv->target.get();
        if (!c) {
            inv->cancelled = true;
            continue;
        }
        if (inv->repeat > 0) {
            // At tick 100, a call due at 80 with repeat 30 moves to 110 and keeps its rhythm. One
            // due at 40 would move to 70, already past, so it is set to 130 and the missed calls
            // are dropped.
            inv->due += inv->repeat;
            // Never fall behind by more than one call per frame.
            if (inv->due <= time_.gameTicks_) inv->due = time_.gameTicks_ + inv->repeat;
        } else {
            // A single call is marked as used before it runs, so inside the operation invoking no
            // longer counts it and the operation can schedule itself afresh.
            inv->cancelled = true;
        }
        if (const OpInfo* op = c->type_->op(inv->op)) op->invoke(*c, Value{});
    }
    invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(),
                                      [](auto& inv) { return inv->cancelled || !inv->target; }),
                       invocations_.end());
}

// ---------------------------------------------------------------- routines

RoutineId World::startRoutine(Component& c, Routine r) {
    // A result of 0 means no routine is running: it had already finished, or its owner is inactive
    // or being destroyed.
    if (r.done()) return 0;
    if (!c.object_->activeInHierarchy_ || c.destroyPending_) {
        log::error("routine not started: '{}' is inactive", c.gameObject().path());
        return 0;
    }
    auto e = std::make_unique<RoutineEntry>();
    e->owner = Ref<Component>(&c);
    e->ownerRaw = &c;
    e->id = nextRoutine_++;
    e->routine = std::move(r);
    RoutineId id = e->id;
    // The handle is taken before the entry moves into routines_. The entry must be listed before
    // the first resume, so that a stop requested from inside the routine's own body finds it.
    Routine::Handle h = e->routine.handle();
    routines_.push_back(std::move(e));
    CurrentWorld guard(this);
    h.resume();  // runs at once up to its first wait
    return id;
}

void World::stopRoutine(const Component& c, RoutineId id) {
    for (auto& e : routines_)
        if (e->ownerRaw == &c && e->id == id) e->stopped = true;
}

void World::stopRoutinesOf(const Component& c) {
    for (auto& e : routines_)
        if (e->ownerRaw == &c) e->stopped = true;
}

// Game tick waits stand still while the time scale is 0, whereas real tick waits go on. A
// condition wait without a function counts as ready, so it cannot block forever.
bool World::routineReady(const RoutineWait& w) const {
    switch (w.kind) {
        case RoutineWait::Kind::None: return true;
        case RoutineWait::Kind::GameTicks: return time_.gameTicks_ >= w.until;
        case RoutineWait::Kind::RealTicks: return time_.realTicks_ >= w.until;
        case RoutineWait::Kind::NextFrame: return time_.frameCount_ >= w.until;
        case RoutineWait::Kind::Condition: return !w.condition || w.condition();
    }
    return true;
}

void World::resumeRoutines() {
    CurrentWorld guard(this);
    // Routines started while this runs wait for the next frame.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        // Points at the heap entry, not into the vector, since a resumed routine may start others
        // and make routines_ grow.
        RoutineEntry* e = routines_[i].get();
        if (e->stopped || !e->owner || e->routine.done()) continue;
        // When a routine waits for a nested one, the wait that counts belongs to the innermost
        // child. The chain is followed down to it, and that frame is the one resumed.
        Routine::Handle leaf = e->routine.handle();
        while (leaf.promise().child) leaf = leaf.promise().child;
        if (e->stopped || !routineReady(leaf.promise().wait)) continue;
        leaf.promise().wait = {};
        leaf.resume();
    }
    // Frames are destroyed only here, never while one of them is running.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](auto& e) { return e->stopped || !e->owner || e->routine.done(); }),
                    routines_.end());
}

// ---------------------------------------------------------------- the frame

void World::frame(int64_t realTicks) {
    CurrentWorld guard(this);
    inFrame_ = true;
    realTicks = std::max<int64_t>(0, realTicks);
    time_.realDeltaTicks_ = realTicks;
    time_.realTicks_ += realTicks;
    // Real time counts in full, but the game's share of a long frame is capped, which keeps one
    // stall from causing a burst of physics steps. For a frame below the cap, 100 real ticks at
    // scale 0.5 give 50 game ticks. Scale 1 skips the floating-point rounding.
    int64_t clamped = std::min(realTicks, Time::kMaxFrameTicks);
    int64_t game = time_.timeScale_ == 1.0f ? clamped
                                            : int64_t(std::llround(double(clamped) * time_.timeScale_));
    time_.deltaTicks_ = game;
    time_.gameTicks_ += game;
    ++time_.frameCount_;

    phase("start");
    {
        // Moved out because start may enable other components. Those join the new queue, and the
        // step loops start them earlier if they are reached first.
        auto queue = std::move(startQueue_);
        startQueue_.clear();
        for (Component* c : queue) {
            if (!c || c->destroyPending_ || c->started_) continue;
            if (c->live_) runStart(*c);
            else startQueue_.push_back(c);  // starts once it is enabled and active
        }
    }

    phase("physics");
    // Leftover time carries over to later frames. If a step were 20 ticks, 15 left over plus 30
    // new ones would make 45: two steps run and 5 remain. A frame can thus have no step or
    // several.
    time_.physicsAccumulator_ += game;
    while (time_.physicsAccumulator_ >= Time::kFixedStepTicks) {
        time_.physicsAccumulator_ -= Time::kFixedStepTicks;
        time_.fixedTicks_ += Time::kFixedStepTicks;
        time_.inFixedStep_ = true;
        // Walked by index with the size read each time, since callbacks may append components.
        // Ones added during the pass are reached in it if they are live.
        for (size_t i = 0; i < fixedList_.size(); ++i) {
            Component* c = fixedList_[i];
            if (!c || !c->live_) continue;
            if (!c->started_) runStart(*c);
            // Checked again because start may have disabled the component.
            if (c->live_) c->fixedUpdate();
        }
        // All systems finish their step before any of them delivers events, so event handlers see
        // the state after the whole step.
        forEachSystem([&](WorldSystem& s) { s.physicsStep(time_.fixedDeltaTime()); });
        forEachSystem([](WorldSystem& s) { s.physicsEvents(); });
        time_.inFixedStep_ = false;
        ++time_.physicsSteps_;
    }

    phase("input");
    forEachSystem([](WorldSystem& s) { s.input(); });

    phase("update");
    for (size_t i = 0; i < updateList_.size(); ++i) {
        Component* c = updateList_[i];
        if (!c || !c->live_) continue;
        if (!c->started_) runStart(*c);
        if (c->live_) c->update();
    }

    phase("invoke");
    runDueInvocations();

    phase("routines");
    resumeRoutines();

    phase("animate");
    forEachSystem([&](WorldSystem& s) { s.animate(time_.deltaTime()); });

    phase("late");
    // Comes after updates, delayed calls, routines and animation, so lateUpdate sees what they all
    // changed this frame.
    for (size_t i = 0; i < lateList_.size(); ++i) {
        Component* c = lateList_[i];
        if (!c || !c->live_) continue;
        if (!c->started_) runStart(*c);
        if (c->live_) c->lateUpdate();
    }

    phase("draw");
    forEachSystem([](WorldSystem& s) { s.draw(); });

    phase("destroy");
    // Destruction waits until after drawing, so an object destroyed during update still exists for
    // the rest of the phases before this one.
    flushDestroyed();
    compactLists();

    phase("scene");
    // If a staged scene and a loadScene request are both ready, the staged one is shown first and
    // the requested one then replaces it within the same frame, provided it loads.
    processAsyncLoads();
    processPendingScene();
    compactLists();

    inFrame_ = false;
    prefs_->tick(time_.realtimeSinceStartup());
}

// ---------------------------------------------------------------- scenes

int World::buildIndexOf(std::string_view scene) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == scene) return int(i);
    return -1;
}

// Only the last request before the end of the frame counts, as each call overwrites the one
// before. A name that cannot be loaded is noticed there, not here.
void World::loadScene(std::string_view name) { pendingScene_ = PendingScene{std::string(name), nullptr}; }

void World::loadScene(int index) {
    if (index < 0 || size_t(index) >= buildList_.size()) {
        log::error("no scene at build index {} (the build list has {})", index, buildList_.size());
        if (bootChain_) failBoot(fmt::format("no scene at build index {}", index));
        return;
    }
    loadScene(buildList_[size_t(index)]);
}

std::shared_ptr<SceneLoad> World::loadSceneAsync(std::string_view name) {
    auto load = std::make_shared<SceneLoad>();
    load->scene_ = std::string(name);
    asyncLoads_.push_back(load);
    return load;
}

std::shared_ptr<SceneLoad> World::loadSceneAsync(int index) {
    if (index < 0 || size_t(index) >= buildList_.size()) {
        log::error("no scene at build index {} (the build list has {})", index, buildList_.size());
        if (bootChain_) failBoot(fmt::format("no scene at build index {}", index));
        auto load = std::make_shared<SceneLoad>();
        // The handle comes back already finished, so code waiting for it to be done does not wait
        // forever.
        load->failed_ = load->done_ = true;
        return load;
    }
    return loadSceneAsync(buildList_[size_t(index)]);
}

namespace {
std::filesystem::path sceneFile(const std::filesystem::path& assets, const std::string& name) {
    return assets / "scenes" / (name + ".json");
}
}  // namespace

void World::processAsyncLoads() {
    // Prepared scenes whose activation is allowed are shown a frame after they were prepared.
    for (auto it = staged_.begin(); it != staged_.end();) {
        StagedAsync& s = **it;
        // A scene staged in frame 10 is shown in frame 11 at the earliest, and later if its
        // activation is held back. Roots and handle are taken out first because erasing the entry
        // frees s.
        if (s.load->allowSceneActivation && s.stagedFrame < time_.frameCount_) {
            auto roots = std::move(s.roots);
            auto load = s.load;
            it = staged_.erase(it);
            switchToScene(load->scene_, std::move(roots));
            load->progress_ = 1.0f;
            load->done_ = true;
            return;  // one scene change per frame
        }
        ++it;
    }
    if (asyncLoads_.empty()) return;
    // One request is built per frame, in the order they were made. A failure sets done_ as well as
    // failed_, so waiting code goes on.
    auto load = asyncLoads_.front();
    asyncLoads_.erase(asyncLoads_.begin());
    if (std::string why = unsafeAssetName(load->scene_); !why.empty()) {
        log::error("scene '{}' not loaded: {}; the current scene stays", load->scene_, why);
        load->failed_ = load->done_ = true;
        sceneLoadFailed(load->scene_);
        return;
    }
    SceneBuilder builder(*this, sceneFile(assets_, load->scene_).string());
    if (!builder.buildSceneFile(sceneFile(assets_, load->scene_))) {
        for (auto& e : builder.errors()) log::error("{}", e);
        log::error("scene '{}' not loaded; the current scene stays", load->scene_);
        load->failed_ = load->done_ = true;
        sceneLoadFailed(load->scene_);
        return;
    }
    auto staged = std::make_unique<StagedAsync>();
    staged->load = load;
    staged->roots = builder.takeRoots();
    staged->stagedFrame = time_.frameCount_;
    // 0.9 means built and waiting to be shown; 1 is set only after the switch.
    load->progress_ = 0.9f;
    staged_.push_back(std::move(staged));
}

void World::processPendingScene() {
    if (!pendingScene_) return;
    // The request is cleared before loading, so a loadScene made by an awake in the new scene is
    // kept for the next frame.
    std::string name = pendingScene_->name;
    pendingScene_.reset();
    loadSceneNow(name);
}

bool World::loadSceneNow(std::string_view name) {
    std::string n(name);
    // Scene names come from data and scripts; none may read a file outside the assets folder.
    if (std::string why = unsafeAssetName(n); !why.empty()) {
        log::error("scene '{}' not loaded: {}; the current scene stays", n, why);
        sceneLoadFailed(n);
        return false;
    }
    std::filesystem::path file = sceneFile(assets_, n);
    return loadSceneFile(file, n);
}

bool World::loadSceneFile(const std::filesystem::path& file, std::string sceneName) {
    CurrentWorld guard(this);
    SceneBuilder builder(*this, file.string());
    // The new scene is built completely before anything is unloaded, which is why a faulty file
    // leaves the current scene in place.
    if (!builder.buildSceneFile(file)) {
        for (auto& e : builder.errors()) log::error("{}", e);
        log::error("scene '{}' not loaded; the current scene stays", sceneName);
        sceneLoadFailed(sceneName);
        return false;
    }
    return switchToScene(sceneName, builder.takeRoots());
}

void World::unloadScene() {
    // Earlier requests are settled first, so the list below holds only objects that really leave
    // with the scene.
    flushDestroyed();
    std::vector<GameObject*> leaving;
    for (auto& r : roots_)
        if (!r->persistent_) leaving.push_back(r.get());
    // All leaving roots are torn down before the first is freed, so callbacks can run while the
    // whole scene is still in memory.
    for (GameObject* o : leaving) teardown(*o);
    // The step lists still point into the leaving objects: drop those entries before they are freed.
    compactLists();
    for (GameObject* o : leaving) detach(*o);
    // onDestroy callbacks may have queued persistent objects for destruction; these go now, before
    // the new scene arrives.
    flushDestroyed();
    compactLists();
    // Delayed destructions of objects that are gone are dropped with them.
    delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                          [](auto& d) { return !d.second; }),
                           delayedDestroys_.end());
}

bool World::switchToScene(const std::string& name, std::vector<std::unique_ptr<GameObject>> staged) {
    unloadScene();
    forEachSystem([](WorldSystem& s) { s.sceneChanged(); });
    prefs_->save();
    // Set before any new object is woken, so awake already sees the new scene's name.
    activeScene_ = name;
    std::vector<GameObject*> added;
    for (auto& r : staged) {
        added.push_back(r.get());
        adoptRoot(std::move(r));
    }
    // Waking starts only when every root is listed, so an awake in the first root can reach
    // objects under the last one through findIncludingInactive.
    for (GameObject* o : added) activateTree(*o);
    log::info("scene '{}' loaded", name);
    const bool firstOfBoot = booting_;
    booting_ = false;
    if (bootChain_) {
        // With a build list of "intro", "menu" and "menu" as the end, loading "intro" keeps the
        // chain going, so a failure to load "menu" still counts as a failed start. Loading "menu"
        // ends it. Without an end that is in the build list, the first scene ends the chain.
        const std::string& end = bootEnd();
        if (end.empty() || end == name || buildIndexOf(end) < 0) bootChain_ = false;
    }
    // Hooks run once per boot, after the first scene's awake calls but before its start calls,
    // which wait for a frame phase.
    if (firstOfBoot)
        for (auto& hook : bootHooks()) hook(*this);
    return true;
}

// Only requests scene 0, which loads at the end of the next frame. Clearing bootError_ lets a
// world be booted again after a failed attempt.
void World::boot() {
    booting_ = true;
    bootChain_ = true;
    bootError_.reset();
    if (buildList_.empty()) {
        failBoot(buildListError_.empty() ? fmt::format("{}/build.json lists no scenes", assets_.string())
                                         : buildListError_);
        return;
    }
    loadScene(0);
}

void World::failBoot(std::string why) {
    bootChain_ = false;
    booting_ = false;
    // Keeps the first reason, as later failures tend to follow from it; they are neither logged
    // here nor stored.
    if (!bootError_) {
        log::error("the game cannot start: {}", why);
        bootError_ = std::move(why);
    }
}

void World::sceneLoadFailed(const std::string& scene) {
    // Once the start-up chain has ended, a failed load is no boot error and the game goes on in
    // the current scene.
    if (bootChain_)
        failBoot(fmt::format("scene '{}' of the start-up chain does not load (see the errors above)",
                             scene));
}

}  // namespace engine
