#pragma once

/// One-frame: reload the current level scene.
struct RestartEvent {
};
