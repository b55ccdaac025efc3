#pragma once

/// The player has reached the end of the level; never removed.
struct WinFlag {};
