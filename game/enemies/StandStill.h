#pragma once

#include "engine/nav/NavMeshAgent.h"

/// Makes an enemy's agent stand where it is: its destination becomes its own position and it
/// does not brake past it. Asked again while already standing, it does nothing, so that a
/// standing crowd does not re-plan every frame.
inline void StandStill(engine::nav::NavMeshAgent& agent) {
    if (agent.HasDestination()) {
        agent.Stop();
    }
}
