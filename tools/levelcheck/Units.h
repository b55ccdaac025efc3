#pragma once

#include <glm/vec3.hpp>

#include <cmath>
#include <cstdio>
#include <string>

// How the level check writes places and lengths in its lines.
namespace levelcheck {

// Rounded to centimetres first, so that a hair below zero does not print as "-0.00".
inline float Shown(float value) { return std::round(value * 100.0f) / 100.0f + 0.0f; }

inline std::string At(const glm::vec3& p) {
    char text[64];
    std::snprintf(text, sizeof(text), "(%.2f, %.2f, %.2f)", Shown(p.x), Shown(p.y), Shown(p.z));
    return text;
}

inline std::string Metres(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f m", value);
    return text;
}

} // namespace levelcheck
