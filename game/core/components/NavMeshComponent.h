#pragma once

#include "engine/scene/Ref.h"

namespace engine::nav {
class NavMeshAgent;
} // namespace engine::nav

/// An enemy's navigation-mesh agent.
struct NavMeshComponent {
    engine::scene::Ref<engine::nav::NavMeshAgent> NavMeshAgent;
};
