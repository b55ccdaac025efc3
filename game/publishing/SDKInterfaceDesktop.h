#pragma once

#include "game/publishing/KilnSDKInterface.h"
#include "game/publishing/SDKInterfaceDesktopSettings.h"

#include <memory>

namespace engine {
class Engine;
}

/// The native SDK's stand-in on the desktop. It takes the same coded requests the phone's activity
/// does and shows each as a panel over the game (engine::platform::OverlayPanels): a banner strip
/// at the bottom, an interstitial card and a large native card with close buttons, a splash that
/// ends by itself, and a rewarded or hidden video that counts down and answers "1", or "0" when
/// closed early. Its answers (start-up, login, videos) go through the same JSON receiver path as
/// the phone's, queued for a later frame; its flags and the network come from its settings.
class SDKInterfaceDesktop : public KilnSDKInterface {
public:
    enum class Panel { Banner, Inters, BigNative, Splash, Video };

    explicit SDKInterfaceDesktop(SDKInterfaceDesktopSettings settings = Configured());
    ~SDKInterfaceDesktop() override;

    /// The settings the platform's bridge starts with; the apps fill them from their options.
    static SDKInterfaceDesktopSettings& Configured();
    /// The bridge in use when it is the stand-in, else nullptr.
    static SDKInterfaceDesktop* Current();

    SDKInterfaceDesktopSettings& Settings() { return _settings; }

    bool IsShown(Panel panel) const;
    /// Presses the close button of that panel, as a click would; false when it is not shown or has
    /// no close button (the banner).
    bool Close(Panel panel);

    bool IsNetworkReachable() override { return _settings.Network; }

protected:
    void SendMessageToAndroid(int type, const std::string& msg) override;
    bool AskFlag(const char* method) override;

private:
    struct Video {
        int PanelId = 0;
        double Start = 0.0;
        bool Hidden = false;
    };

    void ShowPanel(Panel panel, int form, std::string title, std::string text, std::string close);
    void HidePanel(Panel panel);
    void PlayVideo(bool hidden);
    void EndVideo(bool watched);
    void Answer(int type, const std::string& msg);
    void ScheduleTick();
    void Tick();

    SDKInterfaceDesktopSettings _settings;
    int _panels[5] = {};
    Video _video;
    double _splashStart = 0.0;
    bool _ticking = false;
    bool _startedUp = false;
    engine::Engine* _tickEngine = nullptr;
    // Jobs and close buttons outlive nothing: they hold this token and check it first.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
