#pragma once

#include <string>
#include <string_view>

namespace engine::scene {

/// How many characters of a piece of input an error line shows before it cuts.
inline constexpr size_t QuotedLength = 60;

/// A piece of input (a type, field or key name, a value, a path) as error lines show it: in single
/// quotes, control characters escaped so the line stays one line, and cut after QuotedLength
/// characters with "…", so a hostile file cannot print a megabyte of name.
std::string Quoted(std::string_view input);

/// The same without the quotes.
std::string Shortened(std::string_view input);

/// A JSON pointer as error lines show it: each key in it shortened.
std::string ShortenedPointer(std::string_view pointer);

} // namespace engine::scene
