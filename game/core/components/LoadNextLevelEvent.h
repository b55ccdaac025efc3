#pragma once

/// One-frame: load the level scene the saved progress points at.
struct LoadNextLevelEvent {
};
