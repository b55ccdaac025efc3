#pragma once

#include "engine/scene/AssetDatabase.h"
#include "engine/scene/Object.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::scene {

class Template;

/// Owns every scene object and drives the component lifecycle. One scene is loaded at a time;
/// objects marked keep-alive survive scene loads. Destroyed objects read as empty at once and
/// their memory is freed at the end of the frame.
class SceneManager {
public:
    explicit SceneManager(AssetDatabase& assets);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    AssetDatabase& Assets() { return _assets; }

    /// Destroys every object, kept-alive ones too (hooks run), and frees them.
    void DestroyAll();

    /// A new active object in the loaded scene (root, or under `parent`).
    Object& CreateObject(std::string name, Object* parent = nullptr);
    /// Disables and destroys the object, its children and their components (OnDisable, OnDestroy).
    void Destroy(Object& object);
    void Destroy(Component& component);
    /// Marks a root object (and so its children) to survive scene loads.
    void KeepAlive(Object& object);

    /// Instantiates a template under `parent` (or as a root); awake and enable run before it
    /// returns. Returns nullptr (after logging the error) when the template does not load.
    Object* Instantiate(const Template& prefab, Object* parent = nullptr);

    /// First component of type T on an active object (creation order); with includeInactive, on
    /// any live object.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    /// An object by path of names from a root ("UI/GameScreen/Joystick"); nullptr if absent.
    Object* FindObject(std::string_view path) const;
    std::vector<Object*> RootObjects() const;
    /// Every live object in creation order.
    const std::vector<Object*>& AllObjects() const { return Live(); }

    /// The scene names in build order (their files are scenes/<name>.json under the assets root).
    void SetBuildScenes(std::vector<std::string> names) { _buildScenes = std::move(names); }
    const std::vector<std::string>& BuildScenes() const { return _buildScenes; }
    /// Requests a scene load, applied at the end of the frame (the last request wins). Returns
    /// false and logs when the scene is not in the build list.
    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);
    /// Loads at once, replacing the loaded scene. Returns false (the error is logged, nothing of
    /// the file is left behind) when the file does not load.
    bool LoadSceneNow(std::string_view name);
    /// Loads a scene file from any path at once (tests, the simulator).
    bool LoadSceneFile(const std::string& file);
    /// Requests the loaded scene again (by its file), applied at the end of the frame.
    bool ReloadActiveScene();
    /// Reads the build list from scenes/build.json ({"scenes": [names...]}); logs and keeps the
    /// current list when the file is malformed. Returns whether a list was read.
    bool ReadBuildList();
    const std::string& ActiveSceneName() const { return _activeName; }
    int ActiveSceneIndex() const;
    bool HasPendingLoad() const { return _pendingLoad.has_value(); }
    /// The error line of the last scene load that failed (now, at the end of a frame, or a request
    /// for a scene the build list does not have); empty once a scene loads. Apps show it and exit non-zero instead of running an empty scene.
    const std::string& LoadFailure() const { return _loadFailure; }

    // Lifecycle passes, called by the frame loop in its order.
    void RunStarts();
    void RunFixedUpdates();
    void RunUpdates();
    void RunLateUpdates();
    void SendApplicationPause(bool paused);
    /// Applies a pending scene load and frees what was destroyed this frame.
    void EndOfFrame();

    /// Calls `hook` on every live component (creation order), e.g. for contact delivery.
    void ForEachComponent(const std::function<void(Component&)>& hook) const;

    /// A hook throws: logs "<Type>.<Hook> on '<object path>': <what>" and carries on with the next
    /// component (an exception that is no std::exception is logged as of an unknown type).
    static void ReportHookFailure(const Component& component, std::string_view hook, const std::exception& e);

    // Used by Object and Component.
    void OnAttached(Component& component);
    void OnActivationChanged(Component& component, bool active);
    /// An object became active in the hierarchy without its components being told (re-parenting):
    /// the next Start pass looks again.
    void OnHierarchyActivated() { _startsDue = true; }

private:
    friend class SceneLoader;

    void DestroyRecursive(Object& object);
    /// The live objects; the ones destroyed since the last call leave the list here, in one pass,
    /// so that destroying many objects (a scene unload) stays linear.
    const std::vector<Object*>& Live() const;
    void UnloadScene();
    /// Logs a scene load that cannot happen and keeps its line for LoadFailure().
    void Fail(const std::string& line);
    void BeginBatch() { ++_batchDepth; }
    void EndBatch(std::vector<Component*>& created);
    void Awaken(Component& component);
    /// Restores execution order after additions: a few new components are each put in their
    /// place, many are merged in (dropping destroyed ones on the way).
    void SortComponents();
    template <class Hook>
    void ForEachRunnable(const std::vector<Component*>& pass, Hook hook);

    AssetDatabase& _assets;
    std::vector<std::unique_ptr<Object>> _objects; // owned, creation order
    mutable std::vector<Object*> _live; // may still hold objects destroyed since the last Live()
    mutable bool _liveStale = false;
    std::vector<Component*> _components; // lifecycle order: execution order, then creation
    size_t _sorted = 0; // _components up to here are in order; the rest came since, in attach order
    std::vector<Component*> _added; // scratch of SortComponents
    // Subsets of _components in its order, kept in step with it: the ones not started yet, and
    // the ones whose type has an Update, a LateUpdate or a FixedUpdate of its own. Destroyed ones
    // may stay in all of these until the end of the frame; every pass skips them.
    std::vector<Component*> _unstarted;
    std::vector<Component*> _updates;
    std::vector<Component*> _lateUpdates;
    std::vector<Component*> _fixedUpdates;
    bool _startsDue = false; // something was attached, woken or activated since the last Start pass
    bool _deadDue = false;   // something was destroyed since the last EndOfFrame
    // What was destroyed since the last EndOfFrame (and the objects whose components were), so
    // that the end of the frame and the live list visit only those, not the whole scene.
    mutable std::vector<const Object*> _deadObjects;
    std::vector<const Component*> _deadComponents;
    std::vector<const Object*> _deadOwners;
    std::vector<size_t> _deadSlots; // scratch of EndOfFrame: where in _objects the owners are
    std::vector<std::unique_ptr<Object>> _graveyardObjects;
    std::vector<std::unique_ptr<Component>> _graveyardComponents;
    std::vector<Component*>* _batch = nullptr;
    int _batchDepth = 0;
    bool _componentsDirty = false;
    std::vector<std::string> _buildScenes;
    std::optional<std::string> _pendingLoad; // a scene file path
    std::string _activeName;
    std::string _activeFile;
    std::string _loadFailure;
    int _activeSceneId = 0;
    int _nextSceneId = 1;
};

template <class T>
T* SceneManager::FindObjectOfType(bool includeInactive) const {
    for (Object* object : Live()) {
        if (!includeInactive && !object->ActiveInHierarchy()) {
            continue;
        }
        if (T* found = object->GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneManager::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> found;
    for (Object* object : Live()) {
        if (includeInactive || object->ActiveInHierarchy()) {
            for (T* component : object->GetComponents<T>()) {
                found.push_back(component);
            }
        }
    }
    return found;
}

} // namespace engine::scene
