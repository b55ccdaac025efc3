#pragma once

#include <string>

/// The advertising calls gameplay makes (banner, interstitial). They reach the advertising
/// manager (SDKManager), which decides what the native SDK is asked for; tests install a stand-in
/// of their own instead.
class Advertising {
public:
    virtual ~Advertising() = default;
    virtual void ShowBanner(const std::string& placement) = 0;
    virtual void ShowInters() = 0;

    /// The installed stand-in, else the advertising manager (made on first use); nullptr when
    /// neither exists (no engine runs).
    static Advertising* Installed();
    /// Puts a stand-in in the manager's place; nullptr gives the manager back.
    static void Install(Advertising* manager) { Slot() = manager; }

private:
    static Advertising*& Slot() {
        static Advertising* installed = nullptr;
        return installed;
    }
};
