#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

#include <string>

namespace engine::ui {
class Text;
} // namespace engine::ui

/// Turns the typed two characters backslash and n of its label into real line breaks, since the
/// editor's single-line fields and the language table cannot hold one.
class PellTextLineFeed : public engine::scene::Component {
public:
    /// The label; the one on its own object when unassigned.
    engine::scene::Ref<engine::ui::Text> Text;

    static std::string BreakLines(const std::string& text);
    void Start() override;
    static void Reflect(engine::scene::TypeBuilder<PellTextLineFeed>& type);
};
