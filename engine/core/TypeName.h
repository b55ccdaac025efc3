#pragma once

#include <string_view>

namespace engine {

namespace detail {

// Cuts the type out of the compiler's signature text, e.g.
// "... RawTypeName() [with T = game::PlayerComponent]" (gcc) or "... [T = game::PlayerComponent]" (clang).
template <class T> constexpr std::string_view RawTypeName() {
    constexpr std::string_view signature = __PRETTY_FUNCTION__;
    constexpr std::string_view marker = "T = ";
    constexpr size_t start = signature.find(marker) + marker.size();
    constexpr size_t end = signature.find_first_of(";]", start);
    return signature.substr(start, end - start);
}

// Drops the namespace and enclosing-class qualifiers at the outermost level only, so
// "game::Holder<game::Item>" gives "Holder<game::Item>" and "{anonymous}::Flag" gives "Flag".
constexpr std::string_view StripQualifiers(std::string_view name) {
    int depth = 0;
    size_t cut = 0;
    for (size_t i = 0; i + 1 < name.size(); ++i) {
        const char c = name[i];
        if (c == '<' || c == '(') {
            ++depth;
        } else if (c == '>' || c == ')') {
            --depth;
        } else if (depth == 0 && c == ':' && name[i + 1] == ':') {
            cut = i + 2;
            ++i;
        }
    }
    return name.substr(cut);
}

template <class T> inline constexpr std::string_view UnqualifiedTypeName = StripQualifiers(RawTypeName<T>());

} // namespace detail

/// The unqualified name of T, fixed at compile time: "PlayerComponent" for `::PlayerComponent` and for
/// `game::PlayerComponent`. The view points at static storage and stays valid for the program's life.
template <class T> constexpr std::string_view TypeNameOf() {
    return detail::UnqualifiedTypeName<T>;
}

} // namespace engine
