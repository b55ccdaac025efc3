#pragma once

/// Every preferences key the game uses, with its default.
namespace PrefsKeys {
inline constexpr const char* Money = "Money";                     // int, 0
inline constexpr const char* MassPowerLevel = "MassPowerLevel";   // int, 0
inline constexpr const char* ShootPowerLevel = "ShootPowerLevel"; // int, 0
inline constexpr const char* HealthLevel = "HealthLevel";         // int, 0
inline constexpr const char* CurrentLevel = "CurrentLevel";       // int, 0: levels completed
inline constexpr const char* Music = "Music";                     // int, 100 = on, 0 = off
inline constexpr const char* Vibrations = "Vibrations";           // int, 100 = on, 0 = off
inline constexpr const char* SoundOn = "SoundOn";                 // int, 1 = on (toggle widget icon)
inline constexpr const char* VibroOn = "VibroOn";                 // int, 1 = on (toggle widget icon)
inline constexpr const char* CanFreeVideo = "CanFreeVideo";       // int, 0 = free upgrade unused, 100 = used
inline constexpr const char* Language = "Quarto.Core.Localization.language"; // string

/// The "on" values of the two switch encodings; anything else reads as off.
inline constexpr int SettingOn = 100;
inline constexpr int WidgetOn = 1;
} // namespace PrefsKeys
