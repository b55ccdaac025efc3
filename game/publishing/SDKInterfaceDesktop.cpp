/*
 * Plays the native SDK's part with overlay panels and queued answers. A request enters
 * SendMessageToAndroid, which logs it, shows or hides a panel, and for logins and videos sends a
 * JSON result through Answer and KilnSDKCallback::PostResult. The splash and the video share one
 * repeating tick, which posts itself again while either is on screen and ends each when its time
 * is up. Callbacks handed to the panels or the job queue hold a weak pointer to _alive, so they do
 * nothing once the bridge is gone.
 */
#include "game/publishing/SDKInterfaceDesktop.h"

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/platform/OverlayPanels.h"
#include "game/publishing/KilnSDKCallback.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>

namespace {

using engine::platform::OverlayPanel;
using engine::platform::OverlayPanels;

void Note(const std::string& line) { engine::Log::Write("SDK stand-in: " + line); }

// Gives 0.0 when no engine runs; ScheduleTick posts nothing then either, so no countdown advances.
double Now() {
    engine::Engine* running = engine::Engine::Current();
    return running ? running->GetClock().RealTime() : 0.0;
}

// Dumping as JSON adds the quotes and escapes control characters, so a message with a line break
// still fills one log line.
std::string Quoted(const std::string& text) { return nlohmann::json(text).dump(); }

} // namespace

SDKInterfaceDesktop::SDKInterfaceDesktop(SDKInterfaceDesktopSettings settings) : _settings(settings) {}

// Takes down the panels still recorded, since nothing else would hold their ids afterwards.
SDKInterfaceDesktop::~SDKInterfaceDesktop() {
    for (int id : _panels) {
        OverlayPanels::Hide(id);
    }
}

SDKInterfaceDesktopSettings& SDKInterfaceDesktop::Configured() {
    static SDKInterfaceDesktopSettings settings;
    return settings;
}

// Goes through Instance(), so the first call may build the bridge. The result is null when the
// installed bridge is of another class.
SDKInterfaceDesktop* SDKInterfaceDesktop::Current() {
    return dynamic_cast<SDKInterfaceDesktop*>(&KilnSDKInterface::Instance());
}

bool SDKInterfaceDesktop::IsShown(Panel panel) const {
    return OverlayPanels::Find(_panels[static_cast<int>(panel)]) != nullptr;
}

bool SDKInterfaceDesktop::Close(Panel panel) {
    return OverlayPanels::Close(_panels[static_cast<int>(panel)]);
}

void SDKInterfaceDesktop::ShowPanel(Panel panel, int form, std::string title, std::string text,
                                    std::string close) {
    // Each Panel value has one slot, so the old panel goes first; otherwise its id would be
    // overwritten and it could no longer be hidden.
    HidePanel(panel);
    OverlayPanel shown;
    shown.Form = static_cast<OverlayPanel::Shape>(form);
    shown.Title = std::move(title);
    shown.Text = std::move(text);
    shown.CloseLabel = std::move(close);
    // An empty label means no close handler is set, as with the banner, which goes away through
    // CodeHideBanner.
    if (!shown.CloseLabel.empty()) {
        shown.OnClose = [this, alive = std::weak_ptr<int>(_alive), panel] {
            if (alive.expired()) {
                return;
            }
            // A closed video still owes the game an answer, so it ends through EndVideo; the other
            // panels are just hidden.
            if (panel == Panel::Video) {
                EndVideo(false);
            } else {
                Note("closed the " + std::string(panel == Panel::Splash ? "splash" : "ad"));
                HidePanel(panel);
            }
        };
    }
    _panels[static_cast<int>(panel)] = OverlayPanels::Show(std::move(shown));
}

void SDKInterfaceDesktop::HidePanel(Panel panel) {
    int& id = _panels[static_cast<int>(panel)];
    OverlayPanels::Hide(id);
    // Resetting the id keeps a later lookup from using that of a panel already hidden.
    id = 0;
}

void SDKInterfaceDesktop::SendMessageToAndroid(int type, const std::string& msg) {
    using Shape = OverlayPanel::Shape;
    // The phone's SDK reports its start-up on its own once the game first talks to it, and the game
    // makes its receiver before that; a stand-in made by a script earlier would answer no one.
    if (!_startedUp) {
        // Set before answering, so the start-up result is queued once per bridge, ahead of any
        // answer to the request that triggered it.
        _startedUp = true;
        Answer(_settings.InitSucceeds ? 0 : 1, "");
    }
    // The quoted message is cut to 80 bytes, opening quote included, to keep log lines short.
    const std::string request = "request " + std::to_string(type) + " " + Quoted(msg).substr(0, 80) + ": ";
    switch (type) {
    case CodeLogin:
        Note(request + "login, answers " + (_settings.LoginSucceeds ? "2" : "3"));
        Answer(_settings.LoginSucceeds ? 2 : 3, "");
        break;
    case CodeShowInters:
        // The flag is tested again here, so a request made without asking getIntersFlag first
        // shows nothing and only logs.
        if (!_settings.IntersFlag) {
            Note(request + "no interstitial is ready");
            break;
        }
        Note(request + "interstitial");
        ShowPanel(Panel::Inters, static_cast<int>(Shape::Card), "Interstitial ad", "stand-in for the phone's SDK",
                  "Close");
        break;
    case CodeShowBanner:
        Note(request + "banner");
        ShowPanel(Panel::Banner, static_cast<int>(Shape::Strip), "Banner ad", "stand-in for the phone's SDK", "");
        break;
    case CodeShowReward:
    case CodeShowHiddenVideo:
        PlayVideo(type == CodeShowHiddenVideo);
        break;
    case CodeExit:
        Note(request + "exit (the desktop has no exit dialog; close the window)");
        break;
    case CodeShowSplash:
        Note(request + "splash");
        ShowPanel(Panel::Splash, static_cast<int>(Shape::FullScreen), "Splash ad", "", "Skip");
        // The start time must be set before a tick runs, because Tick measures the splash's age
        // from it.
        _splashStart = Now();
        ScheduleTick();
        break;
    case CodeHideBanner:
        Note(request + "hide the banner");
        HidePanel(Panel::Banner);
        break;
    case CodeHideBigNative:
        Note(request + "hide the native ad");
        HidePanel(Panel::BigNative);
        break;
    case CodeShowBigNative:
        if (!_settings.BigNativeFlag) {
            Note(request + "no native ad is ready");
            break;
        }
        Note(request + "native ad");
        ShowPanel(Panel::BigNative, static_cast<int>(Shape::LargeCard), "Native ad", "stand-in for the phone's SDK",
                  "Close");
        break;
    case CodeUmCustomEvent:
        Note(request + "analytics event");
        break;
    default:
        Note(request + "not a request the SDK knows");
        break;
    }
}

bool SDKInterfaceDesktop::AskFlag(const char* method) {
    const std::string name = method;
    if (name == "getIntersFlag") return _settings.IntersFlag;
    if (name == "getBigNativeFlag") return _settings.BigNativeFlag;
    if (name == "getVideoFlag") return _settings.VideoFlag;
    if (name == "getHiddenVideoFlag") return _settings.HiddenVideoFlag;
    Note("no flag " + name.substr(0, 40) + ", answers false");
    return false;
}

void SDKInterfaceDesktop::PlayVideo(bool hidden) {
    const std::string request = "request " + std::to_string(hidden ? CodeShowHiddenVideo : CodeShowReward) + " \"\": ";
    const char* what = hidden ? "hidden video" : "rewarded video";
    if (!(hidden ? _settings.HiddenVideoFlag : _settings.VideoFlag)) {
        Note(request + "no " + what + " is ready");
        return;
    }
    // A second request during a video is refused without an answer; the running video keeps its
    // start time and gives its single result.
    if (IsShown(Panel::Video)) {
        Note(request + "a video is already playing");
        return;
    }
    Note(request + what);
    // Set before the Tick below, which reads Start for the countdown and Hidden for the wording.
    _video = Video{0, Now(), hidden};
    ShowPanel(Panel::Video, static_cast<int>(OverlayPanel::Shape::FullScreen), hidden ? "Hidden video" : "Rewarded video",
              "", "Close");
    Tick(); // writes the countdown
}

// Ends the video and queues its type 7 result, "1" when watched to the end and "0" when closed
// early. The panel is hidden before answering and a call with no video shown returns at once, so
// one showing gives one result.
void SDKInterfaceDesktop::EndVideo(bool watched) {
    if (!IsShown(Panel::Video)) {
        return;
    }
    HidePanel(Panel::Video);
    Note(watched ? std::string("video watched, answers 1") : std::string("video closed early, answers 0"));
    Answer(7, watched ? "1" : "0");
}

void SDKInterfaceDesktop::Answer(int type, const std::string& msg) {
    KilnSDKCallback::PostResult(nlohmann::json{{"type", type}, {"msg", msg}}.dump());
}

void SDKInterfaceDesktop::ScheduleTick() {
    engine::Engine* running = engine::Engine::Current();
    // A tick posted to an engine that has since ended never runs.
    if (!running || (_ticking && _tickEngine == running)) {
        return;
    }
    _ticking = true;
    _tickEngine = running;
    running->Jobs().Post([this, alive = std::weak_ptr<int>(_alive)] {
        if (!alive.expired()) {
            // Cleared before Tick runs; otherwise Tick's own ScheduleTick call would see a pending
            // tick and the countdown would stop.
            _ticking = false;
            Tick();
        }
    });
}

void SDKInterfaceDesktop::Tick() {
    const double now = Now();
    if (IsShown(Panel::Splash) && now - _splashStart >= _settings.SplashSeconds) {
        Note("splash over");
        HidePanel(Panel::Splash);
    }
    if (IsShown(Panel::Video)) {
        const double left = _settings.VideoSeconds - (now - _video.Start);
        // Time running out counts as watched. A video length of zero or less therefore ends on the
        // first tick, the one PlayVideo makes itself.
        if (left <= 0.0) {
            EndVideo(true);
        } else if (OverlayPanel* panel = OverlayPanels::Find(_panels[static_cast<int>(Panel::Video)])) {
            // Rounding up keeps the text from showing 0 s while time remains: with 5 seconds in
            // all and 1.5 gone, 3.5 are left, the text says 4 s and the progress is 0.3.
            panel->Text = (_video.Hidden ? "ends in " : "reward in ") +
                          std::to_string(static_cast<int>(std::ceil(left))) + " s";
            panel->Progress = _settings.VideoSeconds > 0.0f
                                  ? static_cast<float>(1.0 - left / _settings.VideoSeconds)
                                  : 1.0f;
        }
    }
    // Checked after the endings above, so the ticking stops by itself once neither timed panel is
    // left.
    if (IsShown(Panel::Splash) || IsShown(Panel::Video)) {
        ScheduleTick();
    }
}
