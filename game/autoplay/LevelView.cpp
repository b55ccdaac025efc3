/*
 * Takes a snapshot of the running scene for the autopilot to decide from, reading components
 * without changing them. `Look` fills it in stages: the state, the buttons and the stick first,
 * then the player and gun, then the loose bodies, doors, walls, chests, enemies and the exit. The
 * later stages need a player, so without one the view is returned early with just the first part.
 * What counts as present is read from live component state, such as enabled flags, kinematic
 * bodies and colours.
 */
#include "game/autoplay/LevelView.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"
#include "game/core/Game.h"
#include "game/core/Lift.h"
#include "game/core/RuntimeData.h"
#include "game/core/SceneData.h"
#include "game/core/Service.h"
#include "game/core/WinZone.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyStats.h"
#include "game/enemies/FieldOfView.h"
#include "game/gravitygun/Bomb.h"
#include "game/gravitygun/GravityPoint.h"
#include "game/gravitygun/GunLayers.h"
#include "game/level/Chest.h"
#include "game/level/Door.h"
#include "game/level/Key.h"
#include "game/level/Wall.h"
#include "game/player/Player.h"
#include "game/player/VariableJoystick.h"

#include <glm/geometric.hpp>

#include <string_view>

namespace {

using engine::scene::Object;

} // namespace

std::optional<glm::vec4> LevelView::FindButton(const engine::scene::SceneManager& scenes,
                                               std::string_view name) {
    for (const Object* object : scenes.AllObjects()) {
        // An object that fails any test does not end the search, so a hidden or disabled button
        // does not mask a usable one of the same name.
        if (object->Name != name || !object->ActiveInHierarchy()) {
            continue;
        }
        const auto* button = object->GetComponent<engine::ui::Button>();
        const auto* rect = object->GetComponent<engine::ui::RectTransform>();
        if (button && rect && button->IsInteractable()) {
            return rect->ScreenRect();
        }
    }
    return std::nullopt;
}

namespace {

bool Near(const glm::vec4& a, const glm::vec4& b) {
    // The distance runs over all four channels together: 0.015 off in one channel passes, but
    // 0.015 off in two gives about 0.021 and fails.
    return glm::distance(a, b) < 0.02f;
}

glm::vec2 Ground(const glm::vec3& p) {
    // Height is dropped and world z becomes the second component, the same (x, z) order that
    // FloorGrid uses.
    return {p.x, p.z};
}

} // namespace

// `targetMask` holds the layers whose bodies count as loose objects, `obstacleMask` the layers
// that block sight.
LevelView LevelView::Look(const engine::scene::SceneManager& scenes, uint32_t targetMask,
                          uint32_t obstacleMask) {
    LevelView view;
    view.Screen = engine::ui::UiModule::CurrentScreenSize();
    // The registry keeps the last level's data until this level's Game has started and set its own.
    const Game* game = scenes.FindObjectOfType<Game>();
    const RuntimeData* runtime = game && game->GetSystems() ? Service<RuntimeData>::Get() : nullptr;
    const SceneData* scene = scenes.FindObjectOfType<SceneData>();
    const ::Player* player = scene ? scene->Player.Get() : nullptr;
    // Needs both the started game's data and a player, so a scene still starting up does not pass
    // for a level.
    view.Level = runtime && player;
    if (runtime) {
        view.State = runtime->GameState;
    }
    // Looked up ahead of the player check, so the buttons are found even in a scene that has no
    // player.
    view.StartButton = FindButton(scenes, "BtnStartGame");
    view.RestartButton = FindButton(scenes, "BtnRestart");
    if (const auto* stick = scenes.FindObjectOfType<VariableJoystick>()) {

        // The stick's rectangle is recorded just while its background is showing; otherwise the
        // field keeps its initial value.
        if (const engine::ui::RectTransform* base = stick->Background.Get();
            base && base->GetObject().ActiveInHierarchy()) {
            view.StickBase = base->ScreenRect();
        }
    }
    if (!player) {
        return view;
    }
    view.Player = player->GetTransform().GetPosition();
    const engine::physics::Collider* body = player->Collider.Get();
    // Life is judged by the body: a missing or disabled collider, or an inactive object, counts as
    // dead.
    view.PlayerAlive = body && body->IsEnabled() && player->GetObject().ActiveInHierarchy();
    if (const GravityPoint* gun = player->GravityPoint.Get()) {
        view.Muzzle = gun->GetTransform().GetPosition();
        const engine::physics::Rigidbody* axis = gun->Rigidbody.Get();
        // The direction comes from the gun's rigidbody when it has one, since that body's
        // transform can be a different one from the gun's own.
        view.Forward = axis ? axis->GetTransform().Forward() : gun->GetTransform().Forward();
    } else {
        view.Muzzle = view.Player;
        view.Forward = player->GetTransform().Forward();
    }

    for (const engine::physics::Rigidbody* rigidbody :
         scenes.FindObjectsOfType<engine::physics::Rigidbody>()) {
        const Object& object = rigidbody->GetObject();
        const int layer = object.GetLayer();
        const bool held = layer == GunLayers::Held;
        const bool key = object.GetComponent<Key>() != nullptr;
        // Held bodies pass whatever the mask says. Others need their layer's bit, so layer 9 tests
        // for 512, and must not be kinematic, except keys, which count even when fixed in place.
        if (!held && (!(targetMask & (1u << layer)) || (rigidbody->GetIsKinematic() && !key))) {
            continue;
        }
        Thing thing{object.GetTransform().GetPosition(), rigidbody->GetMass(), held, key,
                    object.GetComponent<Bomb>() != nullptr};
        // Held things go into `Loose` as well, so a reader looking for something to pick up has to
        // check the held flag.
        view.Loose.push_back(thing);
        if (held) {
            ++view.Held;
            view.HeldMass += thing.Mass;
            view.HoldingKey = view.HoldingKey || key;
            view.HoldingBomb = view.HoldingBomb || thing.Bomb;
        }
    }
    for (const Door* door : scenes.FindObjectsOfType<Door>()) {
        if (door->IsEnabled()) {
            view.Doors.push_back(door->GetTransform().GetPosition());
        }
    }
    for (const Wall* wall : scenes.FindObjectsOfType<Wall>()) {
        // A wall stands while its pieces are frozen in place; a blast sets them loose.
        glm::vec3 sum{0.0f};
        int standing = 0;
        for (const auto& piece : wall->Rigidbodies) {
            if (const engine::physics::Rigidbody* body = piece.Get();
                body && body->GetIsKinematic() && body->GetObject().ActiveInHierarchy()) {
                sum += body->GetTransform().GetPosition();
                ++standing;
            }
        }
        // The check avoids dividing by zero when no piece stands. The result is the middle of what
        // is left: pieces at x 1, 2 and 3 average 2, and 1.5 once the third is loose.
        if (standing > 0) {
            view.BrickWalls.push_back(sum / static_cast<float>(standing));
        }
    }
    for (const Chest* chest : scenes.FindObjectsOfType<Chest>()) {
        const engine::anim::Animator* lid = chest->Animator.Get();
        // A chest without an animator counts as closed for as long as it is enabled.
        if (chest->IsEnabled() && !(lid && lid->GetBool("isOpen"))) {
            view.Chests.push_back(chest->GetTransform().GetPosition());
        }
    }
    // Sight is tested from one metre above the player's position to one metre above the enemy's,
    // rather than along the floor.
    const glm::vec3 eye = view.Player + glm::vec3(0.0f, 1.0f, 0.0f);
    for (const Enemy* enemy : scenes.FindObjectsOfType<Enemy>()) {
        const engine::physics::Collider* collider = enemy->Collider.Get();
        if (!collider || !collider->IsEnabled()) {
            continue; // down: a ragdoll, not a threat
        }
        SeenEnemy seen;
        const glm::vec3 at = enemy->GetTransform().GetPosition();
        seen.Position = Ground(at);
        seen.Boss = enemy->GetEnemyType() == EnemyType::Boss;
        // The cone turns the alert colour once the enemy has noticed the player.
        const FieldOfView* cone = enemy->FieldOfView.Get();
        const engine::render::MeshRenderer* tint = cone ? cone->viewMeshRenderer.Get() : nullptr;
        const ::EnemyStats* stats = enemy->EnemyStats.Get();
        // The alert is read from the cone's colour, so an enemy lacking a cone, a renderer, stats
        // or a material of its own is reported as not alerted.
        seen.Alerted =
            tint && stats && tint->HasOwnMaterial() && Near(tint->GetColor(), stats->ViewTriggerColor);
        const glm::vec3 to = at + glm::vec3(0.0f, 1.0f, 0.0f) - eye;
        // The length check comes first because a ray needs a direction. Limiting the ray to the
        // gap keeps cover behind the enemy from counting as in the way.
        seen.InSight = glm::length(to) < 1e-3f ||
                       !engine::physics::Physics::Raycast(eye, to, glm::length(to), obstacleMask).has_value();
        // Both lists grow together, so one index means the same enemy in each; keep the two pushes
        // paired.
        view.Enemies.push_back(seen);
        view.EnemyPositions.push_back(at);
    }
    for (const ::WinZone* zone : scenes.FindObjectsOfType<::WinZone>()) {
        const Lift* lift = zone->Lift.Get();
        // A lift marked as leading to the next level is passed over. The first other zone is
        // taken, at its lift's point if there is one, else at its own position.
        if (lift && lift->IsNextLevelLift) {
            continue;
        }
        const engine::scene::Transform* point = lift ? lift->Point.Get() : nullptr;
        view.WinZone = point ? point->GetPosition() : zone->GetTransform().GetPosition();
        break;
    }
    return view;
}
