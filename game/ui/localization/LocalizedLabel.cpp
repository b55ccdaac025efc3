/*
 * Joins registration with a delayed write: the derived class picks its list in Register, and each
 * SetText starts a routine that ends in Refresh.
 */
#include "game/ui/localization/LocalizedLabel.h"

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/ui/Text.h"
#include "game/ui/localization/Localization.h"

#include <stdexcept>

void LocalizedLabel::Start() {
    Register();
    _text = GetObject().GetComponent<engine::ui::Text>();
    SetText();
}

void LocalizedLabel::SetText() { StartRoutine(RefreshLater()); }

engine::routine::Routine LocalizedLabel::RefreshLater() {
    co_await engine::routine::WaitRealSeconds{RefreshDelaySeconds};
    Refresh();
}

void LocalizedLabel::Refresh() {
    const std::string& name = GetObject().Name;
    if (!_text) {
        engine::Log::Write(name + " 是空的");
        // Retried on each refresh while the label is missing, so a Text added after Start is still
        // picked up.
        _text = GetObject().GetComponent<engine::ui::Text>();
    }
    try {
        engine::ui::Text* label = _text.Get();
        // Caught below, so a missing label is logged the same way as a failed lookup.
        if (!label) {
            throw std::runtime_error("no Text on the object " + GetObject().Path() + " to show the key's text");
        }
        // An unknown key does not throw: its "[invalid key: ...]" text is shown.
        label->SetText(Localization::GetString(key));
    } catch (const std::exception& e) {
        engine::Log::Write(name + "  key:" + key);
        engine::Log::Write(e.what());
    }
}
