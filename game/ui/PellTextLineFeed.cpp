/*
 * Rewrites a label's text at Start, replacing each typed backslash and n with one newline
 * character.
 */
#include "game/ui/PellTextLineFeed.h"

#include "engine/scene/Object.h"
#include "engine/ui/Text.h"

ENGINE_REFLECT(PellTextLineFeed);

void PellTextLineFeed::Reflect(engine::scene::TypeBuilder<PellTextLineFeed>& type) {
    type.Field("Text", &PellTextLineFeed::Text);
}

std::string PellTextLineFeed::BreakLines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The bound check keeps a backslash at the very end as plain text. The four characters a,
        // backslash, n, b come out as three.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

void PellTextLineFeed::Start() {
    engine::ui::Text* label = Text ? Text.Get() : GetObject().GetComponent<engine::ui::Text>();
    if (label) {
        label->SetText(BreakLines(label->GetText()));
    }
}
