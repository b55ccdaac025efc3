/*
 * Splits tagged label text into styled stretches in one left-to-right pass. The parser keeps one
 * stack of colours and one of sizes, each starting with the label's own style: an opening tag
 * pushes, a closing tag pops, and text takes the top of both. As the stacks are independent,
 * colour and size tags may overlap without nesting properly. RichText::Parse then copies the views
 * into owned strings and joins neighbours of equal style.
 */
#include "engine/ui/RichText.h"

#include <charconv>
#include <cmath>

namespace engine::ui {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string_view Unquote(std::string_view value) {
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

bool ParseSize(std::string_view text, float& size) {
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "12px" is rejected, and the finite check is needed
    // because from_chars accepts "inf" and "nan". `size` is written only on success.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0.0f) {
        return false;
    }
    size = value;
    return true;
}

} // namespace

bool RichText::ParseHexColor(std::string_view text, glm::vec4& color) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return false;
    }
    glm::vec4 parsed{1.0f};
    // Seven characters give three channels and nine give four, so alpha keeps its initial 1 in the
    // short form. "#FF8000" yields 1, 128/255 (about 0.5) and 0.
    for (size_t channel = 0; channel * 2 + 1 < text.size(); ++channel) {
        const int high = HexDigit(text[1 + channel * 2]);
        const int low = HexDigit(text[2 + channel * 2]);
        if (high < 0 || low < 0) {
            return false;
        }
        parsed[static_cast<int>(channel)] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    color = parsed;
    return true;
}

std::vector<RichText::Run> RichText::Parse(std::string_view text, const glm::vec4& color, float size) {
    std::vector<Run> runs;
    // Must outlive the loop, since Parse returns a reference to a vector the parser owns.
    Parser parser;
    for (const Piece& piece : parser.Parse(text, color, size)) {
        // Text such as "a<b>c" arrives as three pieces, because the unknown tag is appended
        // separately, and becomes one run here.
        if (!runs.empty() && runs.back().Color == piece.Color && runs.back().Size == piece.Size) {
            runs.back().Text += piece.Text;
        } else {
            runs.push_back(Run{std::string(piece.Text), piece.Color, piece.Size});
        }
    }
    return runs;
}

void RichText::Parser::Reserve() {
    constexpr size_t FewPieces = 4;
    _pieces.reserve(FewPieces);
    _colors.reserve(FewPieces);
    _sizes.reserve(FewPieces);
}

const std::vector<RichText::Piece>& RichText::Parser::Parse(std::string_view text, const glm::vec4& color,
                                                            float size) {
    std::vector<Piece>& pieces = _pieces;
    std::vector<glm::vec4>& colors = _colors;
    std::vector<float>& sizes = _sizes;
    pieces.clear();
    // This bottom entry is never popped, as closing tags require more than one entry, so back() in
    // `append` is valid throughout.
    colors.assign(1, color);
    sizes.assign(1, size);

    auto append = [&](std::string_view piece) {
        if (!piece.empty()) {
            pieces.push_back(Piece{piece, colors.back(), sizes.back()});
        }
    };

    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find('<', i);
        if (open == std::string_view::npos) {
            append(text.substr(i));
            break;
        }
        append(text.substr(i, open - i));
        const size_t close = text.find('>', open + 1);
        // A '<' before the '>' means this '<' opens no tag; keep it as text.
        const size_t nextOpen = text.find('<', open + 1);
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            // Only the '<' itself becomes text and scanning resumes right after it, so in "a < b
            // <size=20>" the later tag is still recognised.
            append(text.substr(open, 1));
            i = open + 1;
            continue;
        }
        const std::string_view tag = text.substr(open + 1, close - open - 1);
        bool understood = false;
        if (tag.starts_with("color=")) {
            glm::vec4 parsed;
            if (ParseHexColor(Unquote(tag.substr(6)), parsed)) {
                colors.push_back(parsed);
                understood = true;
            }
        } else if (tag.starts_with("size=")) {
            float parsed = 0.0f;
            if (ParseSize(Unquote(tag.substr(5)), parsed)) {
                sizes.push_back(parsed);
                understood = true;
            }
        } else if (tag == "/color" && colors.size() > 1) {
            colors.pop_back();
            understood = true;
        } else if (tag == "/size" && sizes.size() > 1) {
            sizes.pop_back();
            understood = true;
        }
        if (understood) {
            i = close + 1;
        } else {
            // The tag is kept whole, brackets included, and the styles stay as they were.
            append(text.substr(open, close - open + 1));
            i = close + 1;
        }
    }
    return pieces;
}

} // namespace engine::ui
