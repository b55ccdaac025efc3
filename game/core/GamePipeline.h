#pragma once

namespace engine::ecs {
class Systems;
}

/// Appends the per-frame pipeline of a level: the 62 game systems in their fixed order, then the
/// removal systems of the 22 one-frame event types, so every such event is gone at the end of the
/// run that saw it. The order is the contract between the systems: an event is seen only by the
/// systems after its creator in the same run, and by every system in the next run when it is raised
/// between runs. This function is the one statement of that order. Throws std::logic_error (from
/// Systems::Add) if `systems` is already initialised.
void AddGamePipeline(engine::ecs::Systems& systems);
