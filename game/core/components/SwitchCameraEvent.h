#pragma once

#include "engine/scene/RecordCodec.h"
#include "engine/scene/Ref.h"

namespace engine::render {
class VirtualCamera;
} // namespace engine::render

namespace engine::scene {
class Transform;
} // namespace engine::scene

/// Make TargetCamera the live virtual camera, looking at LookAt if set; SwitchCameraSystem destroys it.
struct SwitchCameraEvent {
    engine::scene::Ref<engine::render::VirtualCamera> TargetCamera;
    engine::scene::Ref<engine::scene::Transform> LookAt;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"TargetCamera", &SwitchCameraEvent::TargetCamera},
                          RecordField{"LookAt", &SwitchCameraEvent::LookAt}};
    }
};
