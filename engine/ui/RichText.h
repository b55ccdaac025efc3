#pragma once

#include <glm/vec4.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

/// The markup of rich-text labels: `<color=#RRGGBB>` or `<color=#RRGGBBAA>` ... `</color>` and
/// `<size=N>` ... `</size>` (N in canvas units, > 0), nested freely. A tag that is malformed, unknown,
/// or a closing tag with nothing open is kept as literal text; a tag left open runs to the end.
class RichText {
public:
    /// A stretch of text in one colour and size.
    struct Run {
        std::string Text; // UTF-8
        glm::vec4 Color{1.0f};
        float Size = 0.0f;
    };

    /// A stretch of text in one colour and size, viewing the parsed text (valid while it is).
    struct Piece {
        std::string_view Text;
        glm::vec4 Color{1.0f};
        float Size = 0.0f;
    };

    /// Splits `text` into runs starting from the label's own colour and size. Adjacent text in the
    /// same style forms one run; empty runs are dropped.
    static std::vector<Run> Parse(std::string_view text, const glm::vec4& color, float size);

    /// Parsing for labels laid out again whenever their text changes: the pieces and the style
    /// stacks are kept, so a parse reuses their capacity instead of allocating.
    class Parser {
    public:
        /// The pieces of `text` (views into it) in order; empty ones dropped, neighbours in one
        /// style not joined. Valid until the next Parse.
        const std::vector<Piece>& Parse(std::string_view text, const glm::vec4& color, float size);
        /// Room for a few styled pieces and nested tags, so a label's first parse allocates nothing.
        void Reserve();

    private:
        std::vector<Piece> _pieces;
        std::vector<glm::vec4> _colors;
        std::vector<float> _sizes;
    };

    /// Parses "#RRGGBB" or "#RRGGBBAA" (hex digits in either case); false if malformed.
    static bool ParseHexColor(std::string_view text, glm::vec4& color);
};

} // namespace engine::ui
