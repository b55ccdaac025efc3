#pragma once

#include <glm/vec3.hpp>

#include <string>

namespace engine::scene {
class Object;
}

/// Effects the level systems take from the scene's pools, unrotated.
namespace LevelEffects {

/// The pool's next object placed at `at`, or null (no pool controller, or the pool said why).
engine::scene::Object* Spawn(const std::string& pool, glm::vec3 at);
/// Spawn, then play the particle system on the object.
void Play(const std::string& pool, glm::vec3 at);

} // namespace LevelEffects
