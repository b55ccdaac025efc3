#include "game/player/InputSystem.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/HapticsType.h"
#include "engine/scene/Transform.h"
#include "game/core/RuntimeData.h"
#include "game/core/components/FindTargetsEvent.h"
#include "game/core/components/ShootEvent.h"
#include "game/gravitygun/GravityPoint.h"
#include "game/ui/PlayHaptic.h"

void InputSystem::Run() {
    if (Runtime->GameState != GameState::Play) {
        return;
    }
    using engine::input::Input;
    // A press and release between two frames still counts as held in the frame that sees them.
    const bool held = Input::GetPointer() || Input::GetPointerDown();
    const bool released = Input::GetPointerUp();
    if (!held && !released) {
        return;
    }
    for (engine::ecs::Entity e : _filter) {
        if (held) {
            engine::Log::Write("++++");
            PlayHaptic(engine::platform::HapticsType::Success);
            // Without a gravity point there is nowhere to pull to: the gun gets nothing this frame.
            if (const GravityPoint* point = _filter.Get<PlayerComponent>(e).GravityPoint.Get()) {
                World->Get<FindTargetsEvent>(e).GravityPoint = point->GetTransform().GetPosition();
            }
        }
        if (released) {
            World->Get<ShootEvent>(e);
        }
    }
}
