/*
 * Maps each progress value to one integer key in the preferences store, reading 0 for a key not
 * yet written. Setters store the value as given, with no range check, and a later Prefs::Flush,
 * such as the one in ResultUpgradePanel::ApplyUpgrade, writes it out.
 */
#include "game/ui/Progress.h"

#include "engine/prefs/Prefs.h"
#include "game/ui/PrefsKeys.h"

using engine::prefs::Prefs;

int Progress::Money() { return Prefs::GetInt(PrefsKeys::Money, 0); }
void Progress::Money(int value) { Prefs::SetInt(PrefsKeys::Money, value); }
int Progress::MassPowerLevel() { return Prefs::GetInt(PrefsKeys::MassPowerLevel, 0); }
void Progress::MassPowerLevel(int value) { Prefs::SetInt(PrefsKeys::MassPowerLevel, value); }
int Progress::ShootPowerLevel() { return Prefs::GetInt(PrefsKeys::ShootPowerLevel, 0); }
void Progress::ShootPowerLevel(int value) { Prefs::SetInt(PrefsKeys::ShootPowerLevel, value); }
int Progress::HealthLevel() { return Prefs::GetInt(PrefsKeys::HealthLevel, 0); }
void Progress::HealthLevel(int value) { Prefs::SetInt(PrefsKeys::HealthLevel, value); }
int Progress::CurrentLevel() { return Prefs::GetInt(PrefsKeys::CurrentLevel, 0); }
void Progress::CurrentLevel(int value) { Prefs::SetInt(PrefsKeys::CurrentLevel, value); }
