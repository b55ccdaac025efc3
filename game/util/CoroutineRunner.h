#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflect.h"

/// The hidden host of every routine CoroutineHelper starts. It lives on its own object that is kept
/// across scene loads, so delayed calls survive a scene change; destroying that object stops them.
class CoroutineRunner : public engine::scene::Component {
public:
    /// The live runner. While an engine runs and there is none, creates an object named
    /// "[CoroutineRunner]" with a runner on it and keeps it across scene loads. nullptr when no
    /// engine runs.
    static CoroutineRunner* Instance();

    static void Reflect(engine::scene::TypeBuilder<CoroutineRunner>&) {}

private:
    static inline engine::scene::Ref<CoroutineRunner> mInstance;
};
