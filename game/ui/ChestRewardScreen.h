#pragma once

#include "engine/routine/Routine.h"
#include "engine/routine/Scheduler.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"

#include <string>

namespace engine::ui {
class Button;
class Image;
} // namespace engine::ui

/// The chest pop-up: a closed chest, then the prize it holds (a handful of coins or one upgrade
/// level), which a rewarded video opens; the close button comes later and grants nothing.
class ChestRewardScreen : public engine::scene::Component {
public:
    /// Real seconds before the prize panel shows, and before the close button does.
    static constexpr float PrizeDelay = 3.0f;
    static constexpr float CloseDelay = 6.0f;
    static constexpr int MinCoins = 200;
    static constexpr int MaxCoins = 300;

    std::string sprite_weight;
    std::string sprite_shooting;
    std::string sprite_pharmacy;
    /// Shows the offered upgrade's icon.
    engine::scene::Ref<engine::ui::Image> Img;
    engine::scene::Ref<engine::ui::Button> BtnReward;
    engine::scene::Ref<engine::scene::Object> ObjCoinItem;
    engine::scene::Ref<engine::scene::Object> ObjPropItem;
    engine::scene::Ref<engine::scene::Object> ObjChestItem;
    engine::scene::Ref<engine::scene::Object> ObjRewardPanel;
    engine::scene::Ref<engine::ui::Button> BtnClose;

    /// 1 coins, 2 an upgrade, with even odds.
    static int DrawReward();
    /// 1 capacity, 2 shot power, 3 health, with even odds.
    static int DrawProp();
    /// MinCoins to MaxCoins inclusive, every amount as likely.
    static int DrawCoins();

    int IndexReward() const { return _indexReward; }
    int IndexProp() const { return _indexProp; }

    /// Reward button: a rewarded video that, answered "1", grants the prize and closes.
    void RequestReward();
    /// The drawn prize: coins, or one level of the drawn upgrade; then the panels are told.
    void GrantPrize();
    /// Grants a prize as drawn (coins drawn now).
    static void Grant(int indexReward, int indexProp);
    /// Close button: nothing is granted.
    void Close();
    /// Shows the drawn prize's view and icon.
    void ShowPrize();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::scene::TypeBuilder<ChestRewardScreen>& type);

private:
    void StopDelays();
    engine::routine::Routine Animate();

    int _indexReward = 1;
    int _indexProp = 1;
    engine::routine::RoutineId _prizeDelay;
    engine::routine::RoutineId _closeDelay;
    engine::routine::RoutineId _intersDelay;
    engine::routine::RoutineId _animation;
};
