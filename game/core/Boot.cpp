/*
 * Start only launches the routine; Run publishes Configuration as the StaticData service before
 * its wait, so it is set when the level loads.
 */
#include "game/core/Boot.h"

#include "game/core/Helper.h"
#include "game/core/Service.h"
#include "game/core/StaticData.h"

ENGINE_REFLECT(Boot);

void Boot::Reflect(engine::scene::TypeBuilder<Boot>& type) { type.Field("Configuration", &Boot::Configuration); }

void Boot::Start() { StartRoutine(Run()); }

engine::routine::Routine Boot::Run() {
    Service<StaticData>::Set(Configuration.Get());
    co_await engine::routine::WaitSeconds{WaitSeconds};
    Helper::LoadLevel();
}
