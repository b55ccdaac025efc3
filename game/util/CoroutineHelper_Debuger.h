#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

#include <string>

/// Put on an object in a scene to watch the delayed calls: the debug overlay draws Text() as two
/// boxes, one above the other. No code creates it.
class CoroutineHelper_Debuger : public engine::scene::Component {
public:
    /// "Coroutine Count: <n>" and "Pool Total Size: <n>", one per line, with the current values.
    std::string Text() const;

    static void Reflect(engine::scene::TypeBuilder<CoroutineHelper_Debuger>&) {}
};
