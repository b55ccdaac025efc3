#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <string>

namespace engine::ui {
class Text;
}

/// What the two text widgets share: a key, the label on their own object, and the refresh that
/// writes the key's text into it shortly after it is asked for.
class LocalizedLabel : public engine::scene::Component {
public:
    /// The table key of the label's text (set in the scene file).
    std::string key;
    /// The label this widget drives, taken from its own object at start.
    engine::scene::Ref<engine::ui::Text> _text;

    /// Writes the key's text in the current language into the label 1 ms of real time from now, on
    /// the main thread (the next frame at the earliest); fire-and-forget, and dropped with the
    /// widget. A missing label is logged with the object's name and " 是空的" and looked up
    /// again; if the text still cannot be set, the object's name, "  key:" and the key are logged,
    /// then the error, and the label keeps what it showed.
    void SetText();

    void Start() override;

    static constexpr double RefreshDelaySeconds = 0.001;

protected:
    virtual void Register() = 0;

private:
    engine::routine::Routine RefreshLater();
    void Refresh();
};
