/*
 * Validates the navmesh settings and reduces those that shape the mesh to one hash. Check walks a
 * table of limits and returns a message for the first field outside them. BuildHash supplies the
 * settings' part of the key by which built meshes are found again.
 */
#include "engine/nav/NavConfig.h"

#include "engine/nav/NavHash.h"

#include <cmath>

namespace engine::nav {
namespace {
bool Within(float value, float low, float high) {
    return std::isfinite(value) && value >= low && value <= high;
}

std::string Range(const char* name, float value, float low, float high) {
    return std::string("\"") + name + "\" is " + std::to_string(value) + " but must be between " +
           std::to_string(low) + " and " + std::to_string(high);
}
} // namespace

std::string NavConfig::Check() const {
    struct Limit {
        const char* Name;
        float Value, Low, High;
    };
    // The order matters, since some limits depend on other fields: CellHeight is tested before
    // AgentHeight, and AgentHeight before AgentMaxClimb. With CellHeight 0.1 an AgentHeight of 0.2
    // is refused, because the lower limit is 0.3.
    const Limit limits[] = {
        {"CellSize", CellSize, 0.05f, 2.0f},
        {"CellHeight", CellHeight, 0.01f, 1.0f},
        {"AgentHeight", AgentHeight, 3.0f * CellHeight, 50.0f},
        {"AgentRadius", AgentRadius, 0.0f, 5.0f},
        {"AgentMaxClimb", AgentMaxClimb, 0.0f, AgentHeight},
        {"AgentMaxSlope", AgentMaxSlope, 0.0f, 85.0f},
        {"RegionMinSize", static_cast<float>(RegionMinSize), 0.0f, 150.0f},
        {"RegionMergeSize", static_cast<float>(RegionMergeSize), 0.0f, 150.0f},
        {"EdgeMaxLength", EdgeMaxLength, 0.0f, 100.0f},
        {"EdgeMaxError", EdgeMaxError, 0.1f, 3.0f},
        {"VertsPerPoly", static_cast<float>(VertsPerPoly), 3.0f, 6.0f},
        {"DetailSampleDistance", DetailSampleDistance, 0.0f, 32.0f},
        {"DetailSampleMaxError", DetailSampleMaxError, 0.0f, 16.0f},
        {"MaxAgents", static_cast<float>(MaxAgents), 1.0f, 1000.0f},
    };
    for (const Limit& limit : limits) {
        if (!Within(limit.Value, limit.Low, limit.High)) {
            return Range(limit.Name, limit.Value, limit.Low, limit.High);
        }
    }
    for (int i = 0; i < 3; ++i) {
        // Written as a negated "is good" test, so NaN, infinity, zero and negatives are all
        // refused; there is no upper limit.
        if (!(std::isfinite(QueryExtents[i]) && QueryExtents[i] > 0.0f)) {
            return "\"QueryExtents\" must be three positive numbers";
        }
    }
    return {};
}

uint64_t NavConfig::BuildHash() const {
    // A new field that alters the mesh must be added here, or a changed setting would still match
    // a mesh built with the old value.
    NavHash hash;
    hash.Add(CellSize)
        .Add(CellHeight)
        .Add(AgentHeight)
        .Add(AgentRadius)
        .Add(AgentMaxClimb)
        .Add(AgentMaxSlope);
    hash.Add(RegionMinSize).Add(RegionMergeSize).Add(EdgeMaxLength).Add(EdgeMaxError).Add(VertsPerPoly);
    hash.Add(DetailSampleDistance).Add(DetailSampleMaxError).Add(static_cast<int>(Partition));
    return hash.Value();
}

} // namespace engine::nav
