#pragma once

/// One-frame: the upgrade buttons redraw their levels and prices.
struct UpdateUpgradeButtonsEvent {
};
