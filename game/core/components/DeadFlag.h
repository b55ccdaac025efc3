#pragma once

/// The player or an enemy is dead; never removed.
struct DeadFlag {};
