#pragma once

#include "engine/scene/Ref.h"
#include "game/core/SceneData.h"
#include "game/core/Service.h"

/// The level a delayed action of the screens was asked in. The root UI outlives its level, so an
/// action still waiting when another level loads (a restart pressed just before the next level
/// comes) would land in that level and reload it under the player; it checks its token first.
class LevelToken {
public:
    /// The level running now; a token taken outside a level never holds.
    static LevelToken Current() { return LevelToken(Service<SceneData>::Get()); }

    /// Whether the level the token was taken in is still the one running (a reload of the same
    /// scene is another level).
    bool StillRunning() const {
        const SceneData* level = _level.Get();
        return level && level == Service<SceneData>::Get();
    }

private:
    explicit LevelToken(SceneData* level) : _level(level) {}

    engine::scene::Ref<SceneData> _level;
};
