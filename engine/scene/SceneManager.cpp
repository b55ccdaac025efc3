/*
 * Owns the objects of a running scene and drives their components from awake to destroy.
 * Destroying runs the hooks and marks at once, but memory is freed in EndOfFrame, so a pass can
 * still look at what died under it; scenes requested through LoadScene are loaded there as well.
 * New components pile up behind the sorted part of _components, and SortComponents moves them into
 * the per-hook lists before a pass runs. Hooks go through Guarded, so one that throws is logged
 * and the pass goes on.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/Quoted.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace engine::scene {

namespace {
/// Takes the `dead` (sorted) out of `list`, keeping its order: a few are looked up one by one,
/// many in one pass.
template <class T, class D> void EraseDead(std::vector<T*>& list, const std::vector<const D*>& dead) {
    // An erase shifts the rest of the list, which is fine for a few; beyond 8, one pass with a
    // binary search is used, which is why dead has to be sorted by address. Pointers no longer in
    // the list are skipped.
    if (dead.size() <= 8) {
        for (const D* d : dead) {
            const auto it = std::find(list.begin(), list.end(), d);
            if (it != list.end()) {
                list.erase(it);
            }
        }
        return;
    }
    std::erase_if(list, [&](const T* p) { return std::binary_search(dead.begin(), dead.end(), p); });
}
} // namespace

SceneManager::SceneManager(AssetDatabase& assets) : _assets(assets) {}

SceneManager::~SceneManager() { DestroyAll(); }

void SceneManager::DestroyAll() {
    // Hooks still run so behaviours can let go of what they hold outside the scene.
    for (Object* object : RootObjects()) {
        // RootObjects returned a copy, so hooks can change the live list during the loop; for a
        // root that a hook already destroyed, Destroy returns at once.
        Destroy(*object);
    }
    // Dropped first, or EndOfFrame would load the queued scene.
    _pendingLoad.reset();
    EndOfFrame();
}

Object& SceneManager::CreateObject(std::string name, Object* parent) {
    auto& object = _objects.emplace_back(std::make_unique<Object>(*this, std::move(name)));
    // A child joins its parent's scene, so one created under a kept-alive parent inherits the -1
    // set by KeepAlive.
    object->_sceneId = parent ? parent->_sceneId : _activeSceneId;
    if (parent) {
        object->GetTransform().SetParent(&parent->GetTransform(), false);
    }
    _live.push_back(object.get());
    return *object;
}

void SceneManager::ReportHookFailure(const Component& component, std::string_view hook, const std::exception& e) {
    Log::Write(std::string(component.TypeName()) + "." + std::string(hook) + " on '" +
               component.GetObject().Path() + "': " + e.what());
}

namespace {
template <class F>
void Guarded(Component& component, std::string_view hook, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        SceneManager::ReportHookFailure(component, hook, e);
    } catch (...) {
        SceneManager::ReportHookFailure(component, hook,
                                        std::runtime_error("an exception of an unknown type"));
    }
}
} // namespace

void SceneManager::Awaken(Component& component) {
    if (component._awoken || component._destroyed) {
        return;
    }
    // Set before the hook, so an Awake that activates its own object does not come back in here.
    component._awoken = true;
    _startsDue = true;
    Guarded(component, "Awake", [&] { component.Awake(); });
    // Checked after Awake, which may have switched the component off. It may also have toggled the
    // object, in which case OnActivationChanged has called OnEnable already and _enabledCalled
    // prevents a second call.
    if (component.IsActiveAndEnabled() && !component._enabledCalled) {
        component._enabledCalled = true;
        Guarded(component, "OnEnable", [&] { component.OnEnable(); });
    }
}

void SceneManager::OnAttached(Component& component) {
    _components.push_back(&component);
    _componentsDirty = true;
    // During a load the fields may not be read yet, so awakening is left to EndBatch. Outside a
    // load, a component on an inactive object waits for OnActivationChanged.
    if (_batch) {
        _batch->push_back(&component);
    } else if (component.GetObject().ActiveInHierarchy()) {
        Awaken(component);
    }
}

void SceneManager::OnActivationChanged(Component& component, bool active) {
    if (component._destroyed) {
        return;
    }
    _startsDue = _startsDue || active;
    if (!component._awoken) {
        // Awake waits for the object's first activation.
        if (active && !_batch) {
            Awaken(component);
        }
        return;
    }
    // _enabledCalled keeps OnEnable and OnDisable in pairs: being told the same state twice runs
    // nothing the second time.
    if (active && !component._enabledCalled) {
        component._enabledCalled = true;
        Guarded(component, "OnEnable", [&] { component.OnEnable(); });
    } else if (!active && component._enabledCalled) {
        component._enabledCalled = false;
        Guarded(component, "OnDisable", [&] { component.OnDisable(); });
    }
}

void SceneManager::EndBatch(std::vector<Component*>& created) {
    // OnLoaded goes through the whole batch before EndBatch awakens anything, in creation order;
    // the execution order applies from the sort on. Orders 0, -10, 0 awaken as -10 and then the
    // two 0s as created.
    for (Component* component : created) {
        if (!component->_destroyed) {
            Guarded(*component, "OnLoaded", [&] { component->OnLoaded(); });
        }
    }
    std::stable_sort(created.begin(), created.end(), [](const Component* a, const Component* b) {
        return (a->_type ? a->_type->ExecutionOrder : 0) < (b->_type ? b->_type->ExecutionOrder : 0);
    });
    for (Component* component : created) {
        if (component->GetObject().ActiveInHierarchy()) {
            Awaken(*component);
        }
    }
}

void SceneManager::Destroy(Component& component) {
    if (component._destroyed) {
        return;
    }
    // OnDisable comes before OnDestroy, and a component that was not awoken gets neither. Retire
    // follows the hooks, so they run on a component that has not been retired.
    if (component._enabledCalled) {
        component._enabledCalled = false;
        Guarded(component, "OnDisable", [&] { component.OnDisable(); });
    }
    if (component._awoken) {
        Guarded(component, "OnDestroy", [&] { component.OnDestroy(); });
    }
    component._destroyed = true;
    _deadComponents.push_back(&component);
    _deadOwners.push_back(component._object);
    component.Retire();
    _componentsDirty = true;
    _deadDue = true;
}

void SceneManager::DestroyRecursive(Object& object) {
    // A copy, since hooks run during the walk and may change the children. Going down first means
    // a child's components are torn down before those of its parent.
    const std::vector<Transform*> children = object.GetTransform().Children();
    for (Transform* child : children) {
        DestroyRecursive(child->GetObject());
    }
    for (const auto& component : object._components) {
        Destroy(*component);
    }
    object._destroyed = true;
    _deadObjects.push_back(&object);
    _deadDue = true;
    object.GetTransform().Retire();
    object.Retire();
}

void SceneManager::Destroy(Object& object) {
    if (object._destroyed) {
        return;
    }
    DestroyRecursive(object);
    // Taking the top out of its parent is enough, as the objects below it die with it. One stale
    // flag covers the whole subtree, because Live filters by _deadObjects.
    object.GetTransform().SetParent(nullptr, false);
    _liveStale = true;
}

const std::vector<Object*>& SceneManager::Live() const {
    if (_liveStale) {
        // Looked up by address among the few that died rather than read from every object.
        std::sort(_deadObjects.begin(), _deadObjects.end());
        EraseDead(_live, _deadObjects);
        _liveStale = false;
    }
    return _live;
}

void SceneManager::KeepAlive(Object& object) {
    // UnloadScene asks the root alone, so the mark has to reach the top of the tree; the walk down
    // then gives the -1 to every descendant.
    Transform* root = &object.GetTransform();
    while (root->GetParent()) {
        root = root->GetParent();
    }
    std::vector<Transform*> stack{root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->GetObject()._sceneId = -1;
        stack.insert(stack.end(), t->Children().begin(), t->Children().end());
    }
}

Object* SceneManager::Instantiate(const Template& prefab, Object* parent) {
    SceneLoader loader(*this, prefab.AssetPath());
    try {
        // By the time Load returns, OnLoaded, Awake and OnEnable have had their turn; Start waits
        // for RunStarts. A LoadError is logged and becomes null, with the partial objects already
        // destroyed.
        std::vector<Object*> roots = loader.Load(prefab.Root(), "/object", parent);
        return roots.empty() ? nullptr : roots.front();
    } catch (const LoadError& e) {
        Log::Write(e.what());
        return nullptr;
    }
}

Object* SceneManager::FindObject(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Object* object : Live()) {
        if (object->GetTransform().GetParent() || object->Name != head) {
            continue;
        }
        if (slash == std::string_view::npos) {
            return object;
        }
        // For "A/B/C" the head is "A" and Find gets "B/C". A root that matches by name but lacks
        // the rest is passed over, so a second root named "A" is still tried.
        if (Transform* found = object->GetTransform().Find(path.substr(slash + 1))) {
            return &found->GetObject();
        }
    }
    return nullptr;
}

std::vector<Object*> SceneManager::RootObjects() const {
    std::vector<Object*> roots;
    for (Object* object : Live()) {
        if (!object->GetTransform().GetParent()) {
            roots.push_back(object);
        }
    }
    return roots;
}

bool SceneManager::LoadScene(std::string_view name) {
    if (std::find(_buildScenes.begin(), _buildScenes.end(), name) == _buildScenes.end()) {
        Fail("Scene " + Quoted(name) + " is not in the build list");
        return false;
    }
    // The request is just recorded: EndOfFrame does the load, so true means queued, not loaded,
    // and a later request replaces this one. "Level1" becomes scenes/Level1.json under the asset
    // root.
    _pendingLoad = (_assets.Root() / "scenes" / (std::string(name) + ".json")).string();
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(_buildScenes.size())) {
        Fail("Scene index " + std::to_string(buildIndex) + " is outside the build list (" +
             std::to_string(_buildScenes.size()) + " scenes)");
        return false;
    }
    _pendingLoad = (_assets.Root() / "scenes" / (_buildScenes[buildIndex] + ".json")).string();
    return true;
}

void SceneManager::Fail(const std::string& line) {
    Log::Write(line);
    _loadFailure = line;
}

bool SceneManager::ReloadActiveScene() {
    if (_activeFile.empty()) {
        Log::Write("No scene is loaded, so none can be reloaded");
        return false;
    }
    // _activeFile is set once a file has been parsed, so a scene whose objects then failed to
    // build can be reloaded as well.
    _pendingLoad = _activeFile;
    return true;
}

bool SceneManager::ReadBuildList() {
    const std::string path = "scenes/build.json";
    if (!std::filesystem::exists(_assets.Root() / path)) {
        return false;
    }
    try {
        const nlohmann::json list = _assets.ReadJson(path);
        if (!list.is_object() || !list.contains("scenes") || !list["scenes"].is_array()) {
            throw LoadError((_assets.Root() / path).string(), "/scenes", "expected an array of scene names");
        }
        // Collected on the side and moved in at the end, so a bad entry leaves the previous list
        // as it was.
        std::vector<std::string> names;
        for (size_t i = 0; i < list["scenes"].size(); ++i) {
            const nlohmann::json& name = list["scenes"][i];
            if (!name.is_string()) {
                throw LoadError((_assets.Root() / path).string(), "/scenes/" + std::to_string(i), "a scene name is a string");
            }
            names.push_back(name.get<std::string>());
        }
        _buildScenes = std::move(names);
        return true;
    } catch (const LoadError& e) {
        Log::Write(e.what());
        return false;
    }
}

int SceneManager::ActiveSceneIndex() const {
    const auto it = std::find(_buildScenes.begin(), _buildScenes.end(), _activeName);
    return it == _buildScenes.end() ? -1 : static_cast<int>(it - _buildScenes.begin());
}

void SceneManager::UnloadScene() {
    for (Object* object : RootObjects()) {
        if (!object->IsKeptAlive()) {
            Destroy(*object);
        }
    }
    EndOfFrame();
}

bool SceneManager::LoadSceneNow(std::string_view name) {
    return LoadSceneFile((_assets.Root() / "scenes" / (std::string(name) + ".json")).string());
}

bool SceneManager::LoadSceneFile(const std::string& file) {
    nlohmann::json document;
    std::string display = file;
    // Read before anything is torn down: a file that cannot be read leaves the current scene
    // running. A failure further down comes after the unload, so the old scene is gone by then.
    try {
        document = JsonFile::Read(file);
    } catch (const LoadError& e) {
        Fail(e.what());
        return false;
    }
    // Cleared because UnloadScene ends with EndOfFrame, which would otherwise load the queued
    // scene in the middle of this one.
    _pendingLoad.reset();
    UnloadScene();
    _activeSceneId = _nextSceneId++;
    _activeName = std::filesystem::path(file).stem().string();
    _activeFile = file;
    SceneLoader loader(*this, display);
    try {
        if (!document.is_object() || !document.contains("objects")) {
            throw LoadError(display, "", "a scene file is an object with an \"objects\" array");
        }
        if (!document["objects"].is_array()) {
            throw LoadError(display, "/objects", "\"objects\" is an array of objects");
        }
        loader.Load(document["objects"], "/objects", nullptr);
    } catch (const LoadError& e) {
        Fail(e.what());
        return false;
    }
    _loadFailure.clear();
    return true;
}

void SceneManager::RunStarts() {
    SortComponents(); // Start follows the execution order like every other pass
    // Nothing waiting can have become startable unless something was attached, woken or activated.
    if (!_startsDue) {
        return;
    }
    // Cleared before the loop, so a Start that attaches or activates something sets it again for
    // the next pass.
    _startsDue = false;
    // Index loop: a Start may create objects, whose Start waits for the next pass.
    const size_t count = _unstarted.size();
    for (size_t i = 0; i < count && i < _unstarted.size(); ++i) {
        Component* component = _unstarted[i];
        if (!component->_started && component->_awoken && component->IsActiveAndEnabled()) {
            component->_started = true;
            Guarded(*component, "Start", [&] { component->Start(); });
        }
    }
    // What is neither started nor destroyed, such as a component on an inactive object, keeps
    // waiting in the list.
    std::erase_if(_unstarted, [](const Component* c) { return c->_started || c->_destroyed; });
}

void SceneManager::SortComponents() {
    if (!_componentsDirty) {
        return;
    }
    const auto order = [](const Component* c) { return c->_type ? c->_type->ExecutionOrder : 0; };
    const auto earlier = [&](const Component* a, const Component* b) { return order(a) < order(b); };
    const auto dead = [](const Component* c) { return c->_destroyed; };
    // The first _sorted entries are in order and the rest is the newly attached tail; the min
    // keeps the iterator in range if the list has become shorter.
    _sorted = std::min(_sorted, _components.size());
    const auto tail = _components.begin() + static_cast<std::ptrdiff_t>(_sorted);
    // A stable sort takes a buffer from the heap; a spawn of one kind of component is in order
    // already, so only a tail that came out of order pays for one.
    if (!std::is_sorted(tail, _components.end(), earlier)) {
        std::stable_sort(tail, _components.end(), earlier);
    }
    const size_t added = _components.size() - _sorted;
    // Weighs one full walk against an insertion per newcomer: with 160 sorted, 10 new ones are
    // inserted and 11 take the merge. When a destruction alone set the dirty flag, added is 0,
    // neither branch runs and the dead wait for EndOfFrame.
    if (added * 16 > _sorted) {
        // Many came (a level load): merged, then the pass lists are remade in one walk.
        std::inplace_merge(_components.begin(), tail, _components.end(), earlier);
        std::erase_if(_components, dead);
        _unstarted.clear();
        _updates.clear();
        _lateUpdates.clear();
        _fixedUpdates.clear();
        for (Component* component : _components) {
            // A component without a type record joins all three update passes, as nothing says
            // which hooks it has.
            const unsigned hooks = component->_type ? component->_type->FrameHooks : ~0u;
            if (!component->_started) {
                _unstarted.push_back(component);
            }
            if (hooks & HookUpdate) {
                _updates.push_back(component);
            }
            if (hooks & HookLateUpdate) {
                _lateUpdates.push_back(component);
            }
            if (hooks & HookFixedUpdate) {
                _fixedUpdates.push_back(component);
            }
        }
        // Room for what play adds (springs, effects, drops), so a spawn joins these lists in a
        // frame without growing them; more than that still fits, at one growth.
        const size_t room = _components.size() + _components.size() / 4 + 64;
        // 400 components give room for 400 + 100 + 64 = 564, and _added gets the 164 spare places.
        for (std::vector<Component*>* list : {&_components, &_unstarted, &_updates, &_lateUpdates, &_fixedUpdates}) {
            list->reserve(room);
        }
        _added.reserve(room - _components.size());
    } else if (added > 0) {
        // A few came (a spawn): each goes after everything of its order already there, where the
        // merge would put it, without a walk over the whole scene. Destroyed ones are skipped
        // here and leave the lists at the end of the frame.
        _added.assign(tail, _components.end());
        _components.erase(tail, _components.end());
        const auto insert = [&](std::vector<Component*>& list, Component* component) {
            // Goes after the last equal order: into -5, 0, 0, 10 a new 0 lands at index 3, behind
            // those already there.
            list.insert(std::upper_bound(list.begin(), list.end(), component, earlier), component);
        };
        for (Component* component : _added) {
            if (component->_destroyed) {
                continue;
            }
            const unsigned hooks = component->_type ? component->_type->FrameHooks : ~0u;
            insert(_components, component);
            if (!component->_started) {
                insert(_unstarted, component);
            }
            if (hooks & HookUpdate) {
                insert(_updates, component);
            }
            if (hooks & HookLateUpdate) {
                insert(_lateUpdates, component);
            }
            if (hooks & HookFixedUpdate) {
                insert(_fixedUpdates, component);
            }
        }
        _added.clear();
    }
    _sorted = _components.size();
    _startsDue = true;
    _componentsDirty = false;
}

template <class Hook> void SceneManager::ForEachRunnable(const std::vector<Component*>& pass, Hook hook) {
    // Comes before the count is taken, because pass is one of the manager's own lists and may be
    // remade here.
    SortComponents();
    // Index loop: a hook may create components, which wait for the next pass.
    const size_t count = pass.size();
    for (size_t i = 0; i < count && i < pass.size(); ++i) {
        Component* component = pass[i];
        // Testing _started here means an Update cannot come before the component's Start.
        if (component->_started && component->IsActiveAndEnabled()) {
            hook(*component);
        }
    }
}

void SceneManager::RunFixedUpdates() {
    ForEachRunnable(_fixedUpdates, [](Component& c) { Guarded(c, "FixedUpdate", [&] { c.FixedUpdate(); }); });
}

void SceneManager::RunUpdates() {
    ForEachRunnable(_updates, [](Component& c) { Guarded(c, "Update", [&] { c.Update(); }); });
}

void SceneManager::RunLateUpdates() {
    ForEachRunnable(_lateUpdates, [](Component& c) { Guarded(c, "LateUpdate", [&] { c.LateUpdate(); }); });
}

void SceneManager::SendApplicationPause(bool paused) {
    ForEachRunnable(_components, [paused](Component& c) {
        Guarded(c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); });
    });
}

void SceneManager::ForEachComponent(const std::function<void(Component&)>& hook) const {
    // No sorting and no test for active or started, so the hook also sees inactive components, and
    // those attached since the last sort come at the end.
    const size_t count = _components.size();
    for (size_t i = 0; i < count && i < _components.size(); ++i) {
        if (!_components[i]->_destroyed) {
            hook(*_components[i]);
        }
    }
}

void SceneManager::EndOfFrame() {
    if (_pendingLoad) {
        // Copied and cleared first, because LoadSceneFile unloads the old scene through a nested
        // EndOfFrame that must not find the request again.
        const std::string file = *_pendingLoad;
        _pendingLoad.reset();
        // Unloads, which frees this frame's dead too; a file that cannot be read leaves them to
        // the frees below.
        LoadSceneFile(file);
    }
    if (!_deadDue) {
        return;
    }
    _deadDue = false;
    // The order is restored first, so that what is left of the lists stays in order.
    SortComponents();
    Live(); // the live list lets go of the dead before they are freed
    std::sort(_deadComponents.begin(), _deadComponents.end());
    for (auto* list : {&_components, &_unstarted, &_updates, &_lateUpdates, &_fixedUpdates}) {
        EraseDead(*list, _deadComponents);
    }
    // Holds because SortComponents ran above and removal keeps the order, so no unsorted tail is
    // left.
    _sorted = _components.size();
    // Freed in the order of the objects, and of the components on each, as they were made; only
    // the objects that lost something are looked into.
    _deadOwners.insert(_deadOwners.end(), _deadObjects.begin(), _deadObjects.end());
    // An object that lost several components, or lost some and died itself, is listed more than
    // once; unique needs the sort to drop the repeats.
    std::sort(_deadOwners.begin(), _deadOwners.end());
    _deadOwners.erase(std::unique(_deadOwners.begin(), _deadOwners.end()), _deadOwners.end());
    _deadSlots.clear();
    if (_deadOwners.size() <= 8) {
        for (const Object* owner : _deadOwners) {
            const auto it = std::find_if(_objects.begin(), _objects.end(),
                                         [&](const std::unique_ptr<Object>& o) { return o.get() == owner; });
            if (it != _objects.end()) {
                _deadSlots.push_back(static_cast<size_t>(it - _objects.begin()));
            }
        }
        // The owners were sorted by address; sorting the slots returns to creation order, which
        // the other branch yields by itself.
        std::sort(_deadSlots.begin(), _deadSlots.end());
    } else {
        for (size_t i = 0; i < _objects.size(); ++i) {
            if (std::binary_search(_deadOwners.begin(), _deadOwners.end(), _objects[i].get())) {
                _deadSlots.push_back(i);
            }
        }
    }
    for (size_t slot : _deadSlots) {
        std::unique_ptr<Object>& object = _objects[slot];
        auto& components = object->_components;
        for (auto& component : components) {
            if (component->_destroyed) {
                _graveyardComponents.push_back(std::move(component));
            }
        }
        std::erase(components, nullptr);
        if (object->_destroyed) {
            // Leaves a null in the slot, removed after the loop; erasing here would shift the slot
            // numbers still to come.
            _graveyardObjects.push_back(std::move(object));
        }
    }
    if (!_deadObjects.empty()) {
        std::erase(_objects, nullptr);
    }
    // Emptied before the destructors run, so these lists do not name anything that is being freed.
    _deadObjects.clear();
    _deadComponents.clear();
    _deadOwners.clear();
    // Components before objects: a component's destructor may still look at its object.
    _graveyardComponents.clear();
    _graveyardObjects.clear();
}

} // namespace engine::scene
