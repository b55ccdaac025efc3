/*
 * Ties the keys of the settings data to the members inherited from NavConfig and turns a failed
 * range check into a load error. The strings registered in Reflect are the names a settings file
 * has to use, so renaming one breaks existing files.
 */
#include "engine/nav/NavigationSettings.h"

#include "engine/scene/FieldError.h"

namespace engine::nav {

ENGINE_REFLECT(NavigationSettings);

void NavigationSettings::Reflect(scene::TypeBuilder<NavigationSettings>& type) {
    using S = NavigationSettings;
    // The fields live in the NavConfig base; naming the value type lets the member pointer convert.
    type.Field<float>("CellSize", &S::CellSize)
        .Field<float>("CellHeight", &S::CellHeight)
        .Field<float>("AgentHeight", &S::AgentHeight)
        .Field<float>("AgentRadius", &S::AgentRadius)
        .Field<float>("AgentMaxClimb", &S::AgentMaxClimb)
        .Field<float>("AgentMaxSlope", &S::AgentMaxSlope)
        .Field<int>("RegionMinSize", &S::RegionMinSize)
        .Field<int>("RegionMergeSize", &S::RegionMergeSize)
        .Field<float>("EdgeMaxLength", &S::EdgeMaxLength)
        .Field<float>("EdgeMaxError", &S::EdgeMaxError)
        .Field<int>("VertsPerPoly", &S::VertsPerPoly)
        .Field<float>("DetailSampleDistance", &S::DetailSampleDistance)
        .Field<float>("DetailSampleMaxError", &S::DetailSampleMaxError)
        .Field<NavPartition>("Partition", &S::Partition)
        .Field<int>("MaxAgents", &S::MaxAgents)
        .Field<glm::vec3>("QueryExtents", &S::QueryExtents)
        .Field<std::string>("CacheFolder", &S::CacheFolder);
}

void NavigationSettings::Validate() const {
    // An empty text from Check counts as a pass. Otherwise the text itself becomes the message of
    // the FieldError, so the limits stay in NavConfig and are not repeated here.
    if (const std::string bad = Check(); !bad.empty()) {
        throw scene::FieldError(bad);
    }
}

} // namespace engine::nav
