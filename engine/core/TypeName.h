#pragma once

#include <string_view>

namespace engine {

/// The unqualified name of T ("PlayerComponent" for game::PlayerComponent), found at compile time.
template <class T>
constexpr std::string_view TypeNameOf() {
    std::string_view name = __PRETTY_FUNCTION__;
    // g++: "constexpr std::string_view engine::TypeNameOf() [with T = ns::Name; std::string_view = ...]"
    const auto start = name.find("T = ") + 4;
    name = name.substr(start);
    name = name.substr(0, name.find_first_of(";]"));
    // Drop namespaces but keep template arguments whole ("OneFrame<ns::LoseEvent>" stays as is).
    const auto angle = name.find('<');
    const auto head = name.substr(0, angle);
    const auto colon = head.rfind("::");
    return colon == std::string_view::npos ? name : name.substr(colon + 2);
}

} // namespace engine
