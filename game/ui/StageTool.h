#pragma once

/// The operations that change coins and upgrade levels and tell the rest of the game about it,
/// the vibration switch, the one-time free-upgrade flag, and two run flags kept in memory only.
class StageTool {
public:
    /// The persistent anchor component already exists.
    static inline bool HasLoadHelper = false;
    /// The next time the main menu shows it opens the chest reward screen.
    static inline bool CanShowChestReward = false;

    /// Money += num, then a MoneyUpdateEvent entity and a RefeshProp client event. Without a
    /// world (no level running) the event entity is skipped; the coins are still granted.
    static void AddCoin(int num);
    /// Level + 1 and an UpdateUpgradeButtonsEvent entity; free and unbounded (callers charge).
    static void UpGradeMass();
    static void UpgradeShoot();
    static void UpgradeHealth();
    static bool IsVibrations();
    /// Writes the switch (100 on, 0 off) and flushes the store.
    static void SetVibrations(int value);
    /// The one free upgrade of the result screens is still available.
    static bool CanFreeVideo();
    static void SetFreeVideoFlag();
};
