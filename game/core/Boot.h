#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

class StaticData;

/// The boot scene: registers the tuning asset, waits two seconds of game time and loads the level
/// the saved progress points at.
class Boot : public engine::scene::Component {
public:
    /// Game seconds between the boot scene's start and the level load.
    static constexpr double WaitSeconds = 2.0;

    engine::scene::Ref<StaticData> Configuration;

    void Start() override;
    static void Reflect(engine::scene::TypeBuilder<Boot>& type);

private:
    engine::routine::Routine Run();
};
