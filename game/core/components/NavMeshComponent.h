/*
 * Links an entity to its navigation agent through a scene reference, and pairs that member with
 * its name for the record codec.
 */
#pragma once

#include "engine/scene/RecordCodec.h"
#include "engine/scene/Ref.h"

namespace engine::nav {
class NavMeshAgent;
} // namespace engine::nav

/// An enemy's navigation-mesh agent.
struct NavMeshComponent {
    engine::scene::Ref<engine::nav::NavMeshAgent> NavMeshAgent;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"NavMeshAgent", &NavMeshComponent::NavMeshAgent}};
    }
};
