#pragma once

/// Small helpers shared by the level flow and level objects.
class Helper {
public:
    /// Loads (at the end of the frame, replacing the loaded scene, no fade) the level scene for
    /// the saved progress. Logs and does nothing without StaticData or its level list.
    static void LoadLevel();
    /// The flag is kept for callers; it has no effect.
    static void LoadLevel(bool showInterstitial);
};
