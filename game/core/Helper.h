#pragma once

#include "engine/scene/Ref.h"

#include <vector>

namespace engine::physics {
class Rigidbody;
}

/// Small helpers shared by the level flow and level objects.
class Helper {
public:
    /// Loads (at the end of the frame, replacing the loaded scene, no fade) the level scene for
    /// the saved progress. Logs and does nothing without StaticData or its level list.
    static void LoadLevel();
    /// The flag is kept for callers; it has no effect.
    static void LoadLevel(bool showInterstitial);
    /// Sets the kinematic flag of every body in the list; bodies already gone are skipped.
    static void RigidbodyKinematic(const std::vector<engine::scene::Ref<engine::physics::Rigidbody>>& bodies,
                                   bool isKinematic);
};
