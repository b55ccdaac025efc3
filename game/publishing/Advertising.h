#pragma once

#include <string>

/// Not built yet: no manager exists until the publishing work, so the calls do nothing.
/// The advertising calls gameplay makes (banner, interstitial). The publishing layer installs
/// its manager here; until one is installed the calls do nothing, as on a build without ads.
class Advertising {
public:
    virtual ~Advertising() = default;
    virtual void ShowBanner(const std::string& placement) = 0;
    virtual void ShowInters() = 0;

    /// The installed manager, or nullptr.
    static Advertising* Installed() { return Slot(); }
    static void Install(Advertising* manager) { Slot() = manager; }

private:
    static Advertising*& Slot() {
        static Advertising* installed = nullptr;
        return installed;
    }
};
