/*
 * Changes coins, upgrade levels and switches in the preferences store, and announces coin and
 * level changes. The store is written before the event is raised, so a listener that reads
 * Progress sees the new value. Coin and level changes are not flushed here, while the vibration
 * switch and the free-upgrade flag are.
 */
#include "game/ui/StageTool.h"

#include "engine/prefs/Prefs.h"
#include "game/core/Events.h"
#include "game/core/components/MoneyUpdateEvent.h"
#include "game/core/components/UpdateUpgradeButtonsEvent.h"
#include "game/ui/PrefsKeys.h"
#include "game/ui/Progress.h"
#include "game/util/EventManager.h"

using engine::prefs::Prefs;

void StageTool::AddCoin(int num) {
    Progress::Money(Progress::Money() + num);
    RaiseEvent<MoneyUpdateEvent>();
    EventManager::Instance().DispatchClientEvent(ClientEventType::RefeshProp);
}

void StageTool::UpGradeMass() {
    Progress::MassPowerLevel(Progress::MassPowerLevel() + 1);
    RaiseEvent<UpdateUpgradeButtonsEvent>();
}

void StageTool::UpgradeShoot() {
    Progress::ShootPowerLevel(Progress::ShootPowerLevel() + 1);
    RaiseEvent<UpdateUpgradeButtonsEvent>();
}

void StageTool::UpgradeHealth() {
    Progress::HealthLevel(Progress::HealthLevel() + 1);
    RaiseEvent<UpdateUpgradeButtonsEvent>();
}

bool StageTool::IsVibrations() { return Prefs::GetInt(PrefsKeys::Vibrations, PrefsKeys::SettingOn) == PrefsKeys::SettingOn; }

void StageTool::SetVibrations(int value) {
    Prefs::SetInt(PrefsKeys::Vibrations, value);
    Prefs::Flush();
}

bool StageTool::CanFreeVideo() { return Prefs::GetInt(PrefsKeys::CanFreeVideo, 0) == 0; }

void StageTool::SetFreeVideoFlag() {
    // CanFreeVideo compares with 0, so storing 100 makes it return false from now on.
    Prefs::SetInt(PrefsKeys::CanFreeVideo, PrefsKeys::SettingOn);
    Prefs::Flush();
}
