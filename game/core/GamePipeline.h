#pragma once

namespace engine::ecs {
class Systems;
}

/// Appends the 62 game systems to the per-frame pipeline in their fixed order. The order is the
/// contract between the systems: an event is seen only by the systems after its creator in the same
/// run, and by every system in the next run when it is raised between runs. Throws std::logic_error
/// (from Systems::Add) if `systems` is already initialised.
void AddGameSystems(engine::ecs::Systems& systems);

/// Appends the removal systems of the 22 one-frame event types, after the game systems, so every
/// such event is gone at the end of the run that saw it. Throws std::logic_error if `systems` is
/// already initialised.
void DeclareOneFrameEvents(engine::ecs::Systems& systems);
