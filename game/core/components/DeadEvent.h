#pragma once

/// One-frame, on an enemy: it died this frame, or an explosion sphere touched it; its key and weapon drop.
struct DeadEvent {};
