/*
 * Makes input fit for an error line by escaping control characters and cutting long text. The
 * quoted and pointer forms both build on Shortened; a pointer is cut key by key, so a long key
 * does not hide those after it.
 */
#include "engine/scene/Quoted.h"

#include <cstdio>

namespace engine::scene {

std::string Quoted(std::string_view input) {
    return "'" + Shortened(input) + "'";
}

std::string Shortened(std::string_view input) {
    std::string out;
    size_t characters = 0;
    for (size_t i = 0; i < input.size(); ++i) {
        const auto byte = static_cast<unsigned char>(input[i]);
        const bool continuation = (byte & 0xC0) == 0x80; // counted with the byte that starts it
        // The 60th character still passes and the 61st brings the ellipsis, so exactly 60 print
        // uncut.
        if (!continuation && characters++ == QuotedLength) {
            out += "…";
            break;
        }
        if (byte == '\n') {
            out += "\\n";
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
            out += escaped;
        } else {
            out += input[i];
        }
    }
    return out;
}

std::string ShortenedPointer(std::string_view pointer) {
    std::string out;
    size_t start = 0;
    while (start < pointer.size()) {
        // Searching from start + 1 skips the segment's own slash: /a/b splits into /a and /b.
        size_t end = pointer.find('/', start + 1);
        end = end == std::string_view::npos ? pointer.size() : end;
        const bool slash = pointer[start] == '/';
        out += (slash ? "/" : "") + Shortened(pointer.substr(start + slash, end - start - slash));
        start = end;
    }
    return out;
}

} // namespace engine::scene
