/*
 * On the frame W goes down, adds Grant to the money and raises a MoneyUpdateEvent on a new entity.
 */
#include "game/level/CheatsSystem.h"

#include "engine/ecs/World.h"
#include "engine/input/Input.h"
#include "game/core/components/MoneyUpdateEvent.h"
#include "game/ui/Progress.h"

void CheatsSystem::Run() {
    if (!engine::input::Input::GetKeyDown("W")) {
        return;
    }
    Progress::Money(Progress::Money() + Grant);
    World->Get<MoneyUpdateEvent>(World->NewEntity());
}
