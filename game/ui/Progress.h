#pragma once

/// Typed access to the saved progress. Every read goes to the preferences store (nothing is
/// cached, so a read always sees the latest write); setters write without flushing.
class Progress {
public:
    static int Money();
    static void Money(int value);
    static int MassPowerLevel();
    static void MassPowerLevel(int value);
    static int ShootPowerLevel();
    static void ShootPowerLevel(int value);
    static int HealthLevel();
    static void HealthLevel(int value);
    /// Levels completed so far; also picks the next level scene.
    static int CurrentLevel();
    static void CurrentLevel(int value);
};
