#include "engine/platform/OverlayPanels.h"

#include <algorithm>

namespace engine::platform {
namespace {

// Never destroyed: owners that live in statics hide their panels as the program ends.
std::vector<OverlayPanel>& Panels() {
    static auto* panels = new std::vector<OverlayPanel>();
    return *panels;
}

int& NextId() {
    static int next = 1;
    return next;
}

} // namespace

int OverlayPanels::Show(OverlayPanel panel) {
    panel.Id = NextId()++;
    Panels().push_back(std::move(panel));
    return Panels().back().Id;
}

OverlayPanel* OverlayPanels::Find(int id) {
    auto& panels = Panels();
    const auto found = std::find_if(panels.begin(), panels.end(), [id](const OverlayPanel& p) { return p.Id == id; });
    return found == panels.end() ? nullptr : &*found;
}

void OverlayPanels::Hide(int id) {
    std::erase_if(Panels(), [id](const OverlayPanel& p) { return p.Id == id; });
}

bool OverlayPanels::Close(int id) {
    const OverlayPanel* panel = Find(id);
    if (!panel || panel->CloseLabel.empty()) {
        return false;
    }
    // The handler may hide this panel or show others, which moves the list under it.
    const std::function<void()> onClose = panel->OnClose;
    if (onClose) {
        onClose();
    }
    return true;
}

const std::vector<OverlayPanel>& OverlayPanels::Shown() { return Panels(); }

bool OverlayPanels::Modal() {
    return std::any_of(Panels().begin(), Panels().end(),
                       [](const OverlayPanel& p) {
        return p.Form == OverlayPanel::Shape::Card || p.Form == OverlayPanel::Shape::FullScreen;
    });
}

} // namespace engine::platform
