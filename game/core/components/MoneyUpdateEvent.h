#pragma once

/// One-frame: the coin counters redraw.
struct MoneyUpdateEvent {
};
