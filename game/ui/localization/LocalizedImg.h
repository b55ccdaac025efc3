#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

#include <string>

namespace engine::ui {
class Image;
}

/// Shows the picture the table names under its key in the image of its own object, and again on
/// every language change: the key's text in each language is a sprite path under the assets
/// folder. A key the language lacks leaves the image without a sprite (drawn in its colour alone).
class LocalizedImg : public engine::scene::Component {
public:
    /// The table key of the sprite path (set in the scene file).
    std::string key;
    /// The image this widget drives, taken from its own object at start.
    engine::scene::Ref<engine::ui::Image> _img;

    /// Sets the image's sprite 10 ms of real time from now, on the main thread (the next frame at
    /// the earliest); fire-and-forget, and dropped with the widget.
    void SetImage();

    void Start() override;

    static constexpr double RefreshDelaySeconds = 0.010;

    static void Reflect(engine::scene::TypeBuilder<LocalizedImg>& type);

private:
    engine::routine::Routine RefreshLater();
};
