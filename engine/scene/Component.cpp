/*
 * Holds the component calls that need the object, the scene manager or the scheduler: activation
 * changes go to the manager, and routines go to the current scheduler under this component's
 * handle.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeInfo.h"

namespace engine::scene {

Transform& Component::GetTransform() const { return _object->GetTransform(); }

bool Component::IsActiveAndEnabled() const {
    return _enabled && !_destroyed && _object && _object->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    // Before Awake only the flag is stored. Afterwards the manager is given the combined state,
    // not the flag: enabling a component on an inactive object reports false.
    if (_object && _awoken) {
        _object->GetManager().OnActivationChanged(*this, IsActiveAndEnabled());
    }
}

routine::RoutineId Component::StartRoutine(routine::Routine routine) {
    routine::Scheduler* scheduler = routine::Scheduler::Current();
    // A destroyed component has a null handle, which the scheduler would take for "no host".
    return scheduler && IsAlive() ? scheduler->Start(std::move(routine), GetHandle()) : routine::RoutineId{};
}

void Component::StopRoutine(routine::RoutineId id) {
    if (routine::Scheduler* scheduler = routine::Scheduler::Current()) {
        // With no current scheduler there is nothing to stop, so the call does nothing.
        scheduler->Stop(id);
    }
}

void Component::StopAllRoutines() {
    if (routine::Scheduler* scheduler = routine::Scheduler::Current()) {
        scheduler->StopAllOf(GetHandle());
    }
}

std::string_view Component::TypeName() const { return _type ? std::string_view(_type->Name) : "Component"; }

} // namespace engine::scene
