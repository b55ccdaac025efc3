#pragma once

#include "engine/scene/Ref.h"
#include "engine/scene/Reflect.h"
#include "game/util/SingletonSceneScript.h"

#include <functional>
#include <string>

namespace engine::scene {
class Object;
}
namespace engine::ui {
class Text;
}

/// The toast pop-up: a short message on a panel over everything. A scene may place one with its
/// own panel; otherwise the one Instance() makes builds its panel from PanelTemplate on the first
/// message. Hiding the panel again is the panel's own business (ToastFade on the template).
class ToastMgr : public SingletonSceneScript<ToastMgr> {
public:
    /// The panel made when none is set.
    static constexpr const char* PanelTemplate = "templates/ui/Toast.json";

    /// The label the message goes into; empty for the first Text under the panel.
    engine::scene::Ref<engine::ui::Text> toastText;
    engine::scene::Ref<engine::scene::Object> panel;

    /// Shows `mess` from a later frame on the main thread; safe to call from any thread on a toast
    /// taken on the main thread. `callBack` is accepted and not called.
    void Show(const std::string& mess, std::function<void()> callBack);
    /// The same without a callback (for bindings and scripts).
    void Show(const std::string& mess) { Show(mess, {}); }

    static void Reflect(engine::scene::TypeBuilder<ToastMgr>& type);

private:
    /// The job's part, on the main thread.
    void Display(const std::string& mess);
};
