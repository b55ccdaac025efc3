#pragma once

#include "engine/routine/Scheduler.h"
#include "engine/scene/Handled.h"

#include <string_view>

namespace engine::scene {

class Object;
class Transform;
class TypeInfo;
struct Collision;

/// A component of a scene object, with the lifecycle hooks the frame loop calls:
/// OnLoaded once its fields are read from a scene or template file, Awake once on creation (in
/// file order for a loaded scene), OnEnable / OnDisable each time the component becomes active /
/// inactive, Start once before its first Update, then Update,
/// LateUpdate and FixedUpdate while it is active, OnDestroy once, and the contact hooks after a
/// physics step. A hook that throws is logged and the frame goes on.
class Component : public Handled {
public:
    Component() = default;
    ~Component() override = default;

    Object& GetObject() const { return *_object; }
    Transform& GetTransform() const;

    /// The behaviour's own switch; it runs only while it is enabled and its object is active.
    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    /// The reflected type of this component (set when it was created through the registry or
    /// Object::AddComponent).
    const TypeInfo* GetTypeInfo() const { return _type; }
    std::string_view TypeName() const;

    /// Starts a routine hosted by this component: it runs to its first wait now and is stopped
    /// when the component is destroyed. Returns an empty id (and starts nothing) when no engine is
    /// running or the component is already destroyed.
    routine::RoutineId StartRoutine(routine::Routine routine);
    void StopRoutine(routine::RoutineId id);
    void StopAllRoutines();

    /// Once, when the component has its fields from the scene or template that made it, before
    /// Awake and whether or not its object is active: the place to take the room it will need
    /// while playing, so that an object first shown in play (or taken from a pool) allocates
    /// nothing then. Not called for components added by AddComponent.
    virtual void OnLoaded() {}
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(const Collision&) {}
    /// The object's layer changed (colliders refilter at once).
    virtual void OnLayerChanged() {}
    /// The app lost (true) or regained (false) the foreground.
    virtual void OnApplicationPause(bool) {}

private:
    friend class Object;
    friend class SceneManager;
    friend class SceneLoader;

    Object* _object = nullptr;
    const TypeInfo* _type = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false; // OnEnable delivered and OnDisable not yet
    bool _destroyed = false;
};

} // namespace engine::scene
