#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

/// The first launch, on the boot scene: installs the SDK's login and start-up handlers, logs the
/// player in and shows the opening splash (once a run), and brings the banner up BannerDelay
/// seconds of game time later (every time a FirstIn starts). Play never waits for any of it.
class FirstIn : public engine::scene::Component {
public:
    static constexpr double BannerDelay = 5.0;

    /// The banner wait.
    engine::routine::RoutineId cor;

    void Start() override;
    static void Reflect(engine::scene::TypeBuilder<FirstIn>& type);

private:
    engine::routine::Routine BannerWait();
};
