/*
 * Converts between UTF-8 bytes and code points, putting U+FFFD in place of malformed input instead
 * of failing.
 */
#include "engine/ui/Utf8.h"

namespace engine::ui {

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // Each code point takes at least one byte, so the byte count is always room enough.
    out.reserve(text.size());
    DecodeUtf8(text, out);
    return out;
}

// Appends to `out` without clearing it.
void DecodeUtf8(std::string_view text, std::u32string& out) {
    constexpr char32_t replacement = 0xFFFD;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t value = 0;
        // The smallest value that needs this length; anything below it is an overlong form. C0 80
        // decodes to 0, under 0x80, and is rejected.
        char32_t minimum = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
            minimum = 0x10000;
        } else {
            out.push_back(replacement);
            ++i;
            continue;
        }
        int read = 1;
        // Stops at the first byte that is not a continuation, leaving it for the next round: E2 41
        // gives U+FFFD, then "A".
        while (read < length && i + read < text.size() &&
               (static_cast<unsigned char>(text[i + read]) & 0xC0) == 0x80) {
            value = (value << 6) | (static_cast<unsigned char>(text[i + read]) & 0x3F);
            ++read;
        }
        const bool valid =
            read == length && value >= minimum && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
        out.push_back(valid ? value : replacement);
        // `read` is at least 1, so the loop advances even on a truncated sequence.
        i += read;
    }
}

void AppendUtf8(char32_t c, std::string& out) {
    if (c > 0x10FFFF) {
        c = 0xFFFD;
    }
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC, for example, splits into 2, 0x02 and 0x2C, written as E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace engine::ui
