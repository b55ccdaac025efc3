#pragma once

#include "engine/ui/RichText.h"
#include "engine/ui/TextAlignment.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <span>
#include <string>
#include <vector>

namespace engine::ui {

class Font;

/// Places the characters of a label in its rect, in canvas units, independent of the screen.
/// Wrapping is greedy: Latin text breaks after spaces (a word longer than the line breaks between
/// letters), CJK text between any two characters except before closing punctuation (，。！？、
/// and the like) and after opening brackets. '\n' always starts a new line. Spaces where a line
/// wraps are dropped.
class TextLayout {
public:
    struct Settings {
        /// The rect the text lives in; Width limits the lines when Wrap is on.
        glm::vec2 RectSize{0.0f};
        TextAlignment Alignment = TextAlignment::UpperLeft;
        bool Wrap = true;
        /// Multiplies the font's line height (1 = as the font suggests).
        float LineSpacing = 1.0f;
    };
    struct Glyph {
        char32_t Codepoint = 0;
        /// Pen on the baseline, relative to the rect's bottom-left corner, y up.
        glm::vec2 Pen{0.0f};
        float Size = 0.0f;
        glm::vec4 Color{1.0f};
        int Line = 0;
    };
    struct Line {
        size_t First = 0; // into Glyphs
        size_t Count = 0;
        float Width = 0.0f; // without trailing spaces
        float Height = 0.0f;
        float Baseline = 0.0f; // y from the rect's bottom
    };

    std::vector<Glyph> Glyphs;
    std::vector<Line> Lines;
    /// Widest line and the sum of the line heights.
    glm::vec2 Size{0.0f};

    static TextLayout Build(const Font& font, const std::vector<RichText::Run>& runs,
                            const Settings& settings);
    /// The same into this layout, reusing the capacity of its lists and of its working space: a
    /// label laid out again as its text changes allocates nothing once its lists are long enough.
    void Rebuild(const Font& font, std::span<const RichText::Piece> pieces, const Settings& settings);
    /// Room for `characters` characters on a few lines, so that laying out a label first shown
    /// while playing, or one that grows, allocates nothing.
    void Reserve(size_t characters);
    /// A line's characters as UTF-8.
    std::string LineText(size_t line) const;

private:
    static constexpr size_t ShortText = 32; // characters every layout has room for

    struct Char {
        char32_t Codepoint;
        float Size;
        glm::vec4 Color;
    };
    struct Range {
        size_t Begin, End;
        float FallbackSize; // for empty lines
    };
    std::vector<Char> _chars;
    std::vector<Range> _ranges;
    std::vector<float> _ascents;
    std::u32string _decoded;
};

} // namespace engine::ui
