#pragma once

#include "engine/routine/Scheduler.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Ref.h"
#include "game/ui/UpgradeType.h"
#include "game/util/IClientEventListener.h"

namespace engine::ui {
class Button;
} // namespace engine::ui

/// What the win and the lose panels share: three upgrade offers, the first of them per install
/// free and every later one for a rewarded video, each taken at most once per showing; the
/// close control held back for the first seconds; the video badge once the free one is used.
class ResultUpgradePanel : public engine::scene::Component, public IClientEventListener {
public:
    /// Real seconds the close control stays hidden, so the offers are seen first.
    static constexpr float CloseDelay = 3.0f;

    engine::scene::Ref<engine::ui::Button> BtnUpgradMass;
    engine::scene::Ref<engine::ui::Button> BtnUpgradShoot;
    engine::scene::Ref<engine::ui::Button> BtnUpgradHealth;
    engine::scene::Ref<engine::scene::Object> ObjBtnClose;
    /// Shown over the offers when the next one costs a video.
    engine::scene::Ref<engine::scene::Object> ObjAD;

    /// Press of an offer: free while the install's free upgrade is unused (then every panel
    /// shows its badge), else for a rewarded video that has to answer "1".
    void Offer(UpgradeType type);

    /// One level more of the upgrade, saved at once.
    static void ApplyUpgrade(UpgradeType type);
    /// The coin chime of a grant.
    static void PlayChime();

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnClientEventHandler(ClientEventType type, std::span<const std::any> param) override;

    static void Reflect(engine::scene::TypeBuilder<ResultUpgradePanel>& type);

protected:
    /// The close control goes for CloseDelay of real time, and every offer is back.
    void ResetOffers();
    /// The badge shows exactly when the free upgrade is already used.
    void RefreshBadge();

private:
    engine::scene::Ref<engine::ui::Button> OfferButton(UpgradeType type) const;
    /// The level, the saved store, the offer's button gone and the chime.
    void Grant(UpgradeType type);

    engine::routine::RoutineId _closeDelay;
    bool _listening = false;
};
