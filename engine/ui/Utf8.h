#pragma once

#include <string>
#include <string_view>

namespace engine::ui {

/// Decodes UTF-8 into code points. Malformed sequences (stray continuation bytes, overlong or
/// truncated sequences, surrogates, values past U+10FFFF) each become U+FFFD, so bad text shows
/// as replacement marks instead of failing.
std::u32string DecodeUtf8(std::string_view text);
/// The same, appended to `out` (for callers that reuse one buffer).
void DecodeUtf8(std::string_view text, std::u32string& out);

/// Appends one code point as UTF-8 (values past U+10FFFF append U+FFFD).
void AppendUtf8(char32_t codepoint, std::string& out);

} // namespace engine::ui
