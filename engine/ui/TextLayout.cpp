/*
 * Turns styled pieces of UTF-8 text into positioned glyphs grouped in lines. Rebuild decodes the
 * pieces into one flat character list, cuts it into ranges, measures each range as a line starting
 * at x 0, and then moves the glyphs to their aligned places, which must wait until the total
 * height is known. Build does the same into a fresh layout. The working lists are cleared rather
 * than freed, so a layout that is kept reuses their capacity.
 */
#include "engine/ui/TextLayout.h"

#include "engine/ui/Font.h"
#include "engine/ui/Utf8.h"

#include <algorithm>

namespace engine::ui {
namespace {

// The first range also holds CJK punctuation, so a bracket such as U+300C counts as CJK and
// depends on IsClosing and IsOpening to keep it off the wrong end of a line.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool IsSpace(char32_t c) {
    // 0x3000 is the ideographic space. The no-break space U+00A0 is left out, so it gives no
    // chance to break.
    return c == ' ' || c == '\t' || c == 0x3000;
}

// Characters that must not begin a line.
bool IsClosing(char32_t c) {
    static constexpr char32_t closing[] = {U'，', U'。', U'、', U'！', U'？', U'；', U'：', U'）', U'」',
                                           U'』', U'】', U'》', U'〉', U'…',  U'’',  U'”',  U'・', U'～',
                                           U'ー', U'．', U'〕', U'］', U'｝', U'!',  U')',  U',',  U'.',
                                           U':',  U';',  U'?',  U']',  U'}',  U'%'};
    return std::find(std::begin(closing), std::end(closing), c) != std::end(closing);
}

// Characters that must not end a line.
bool IsOpening(char32_t c) {
    static constexpr char32_t opening[] = {U'（', U'「', U'『', U'【', U'《', U'〈', U'‘',
                                           U'“',  U'〔', U'［', U'｛', U'(',  U'[',  U'{'};
    return std::find(std::begin(opening), std::end(opening), c) != std::end(opening);
}

/// May a line break between `previous` and `current`?
bool CanBreakBefore(char32_t previous, char32_t current) {
    if (IsSpace(current)) {
        return false; // spaces hang at the end of the line
    }
    if (IsSpace(previous)) {
        return true;
    }
    // One CJK neighbour is enough, so a break may fall between a Latin letter and an ideograph.
    // Two Latin letters reach the final false, which keeps a word whole.
    if ((IsCjk(previous) || IsCjk(current)) && !IsClosing(current) && !IsOpening(previous)) {
        return true;
    }
    return false;
}

} // namespace

TextLayout TextLayout::Build(const Font& font, const std::vector<RichText::Run>& runs,
                             const Settings& settings) {
    std::vector<RichText::Piece> pieces;
    pieces.reserve(runs.size());
    for (const RichText::Run& run : runs) {
        pieces.push_back({run.Text, run.Color, run.Size});
    }
    TextLayout layout;
    layout.Rebuild(font, pieces, settings);
    return layout;
}

void TextLayout::Reserve(size_t characters) {
    constexpr size_t FewLines = 4;
    _chars.reserve(characters);
    Glyphs.reserve(characters);
    _decoded.reserve(characters);
    _ranges.reserve(FewLines);
    _ascents.reserve(FewLines);
    Lines.reserve(FewLines);
}

void TextLayout::Rebuild(const Font& font, std::span<const RichText::Piece> pieces, const Settings& settings) {
    std::vector<Char>& chars = _chars;
    chars.clear();
    if (chars.capacity() < ShortText) {
        // Room for a counter's figure from the start, so that it growing a digit grows no list.
        Reserve(ShortText);
    }
    // Pieces are joined before breaking, so a word whose letters differ in colour or size still
    // wraps as one word.
    for (const RichText::Piece& piece : pieces) {
        _decoded.clear();
        DecodeUtf8(piece.Text, _decoded);
        for (char32_t c : _decoded) {
            // Dropping '\r' makes "\r\n" end a line just as '\n' does.
            if (c != '\r') {
                chars.push_back(Char{c, piece.Size, piece.Color});
            }
        }
    }
    auto advance = [&](size_t i) { return font.Advance(chars[i].Codepoint) * chars[i].Size; };

    // Greedy line breaking into [begin, end) ranges of chars.
    std::vector<Range>& ranges = _ranges;
    ranges.clear();
    // The small margin keeps rounding in the summed widths from wrapping a line that exactly fits.
    const float limit = settings.RectSize.x + 1e-3f;
    size_t lineStart = 0;
    size_t lastBreak = 0; // 0: no break opportunity on this line yet
    float x = 0.0f;
    size_t i = 0;
    while (i < chars.size()) {
        if (chars[i].Codepoint == '\n') {
            // The '\n' stays out of the range, but its size is kept to give an empty line its
            // height.
            ranges.push_back({lineStart, i, chars[i].Size});
            lineStart = ++i;
            lastBreak = 0;
            x = 0.0f;
            continue;
        }
        if (i > lineStart && CanBreakBefore(chars[i - 1].Codepoint, chars[i].Codepoint)) {
            lastBreak = i;
        }
        const float width = advance(i);
        // Requiring i > lineStart leaves at least one character on a line, so the loop moves on
        // even in a rect narrower than a glyph. Spaces do not trigger a wrap and may run past the
        // limit.
        if (settings.Wrap && !IsSpace(chars[i].Codepoint) && i > lineStart && x + width > limit) {
            // With characters 10 wide and a limit of 50, "ab cdef" overflows at 'e'. The last
            // break is index 3, the space is trimmed so the line is "ab", and scanning restarts at
            // 'c'. Without a break on this line, it is cut right before the character that
            // overflows.
            const size_t breakAt = lastBreak > lineStart ? lastBreak : i;
            size_t end = breakAt;
            while (end > lineStart + 1 && IsSpace(chars[end - 1].Codepoint)) {
                --end;
            }
            ranges.push_back({lineStart, end, chars[lineStart].Size});
            lineStart = breakAt;
            while (lineStart < chars.size() && IsSpace(chars[lineStart].Codepoint)) {
                ++lineStart;
            }
            i = lineStart;
            lastBreak = 0;
            x = 0.0f;
            continue;
        }
        x += width;
        ++i;
    }
    // Text ending in '\n' gets a last empty line, so "a\n" makes two lines, while empty text makes
    // none.
    if (lineStart < chars.size() || (!chars.empty() && chars.back().Codepoint == '\n')) {
        ranges.push_back({lineStart, chars.size(), chars.empty() ? 0.0f : chars.back().Size});
    }

    TextLayout& layout = *this;
    Glyphs.clear();
    Lines.clear();
    Size = glm::vec2(0.0f);
    // First pass: widths and heights; glyph x positions from the line's start.
    std::vector<float>& ascents = _ascents;
    ascents.clear();
    for (const Range& range : ranges) {
        Line line;
        line.First = layout.Glyphs.size();
        float pen = 0.0f;
        float maxSize = 0.0f;
        for (size_t c = range.Begin; c < range.End; ++c) {
            Glyph glyph;
            glyph.Codepoint = chars[c].Codepoint;
            glyph.Pen = {pen, 0.0f};
            glyph.Size = chars[c].Size;
            glyph.Color = chars[c].Color;
            glyph.Line = static_cast<int>(layout.Lines.size());
            layout.Glyphs.push_back(glyph);
            pen += advance(c);
            // Trailing spaces keep their glyphs but add no width, so they do not shift centred or
            // right-aligned text.
            if (!IsSpace(chars[c].Codepoint)) {
                line.Width = pen;
            }
            maxSize = std::max(maxSize, chars[c].Size);
        }
        if (maxSize <= 0.0f) {
            maxSize = range.FallbackSize;
        }
        line.Count = layout.Glyphs.size() - line.First;
        line.Height = maxSize * font.LineHeight() * settings.LineSpacing;
        // The largest character sets the line's ascent, so mixed sizes share one baseline.
        ascents.push_back(maxSize * font.Ascender());
        layout.Size.x = std::max(layout.Size.x, line.Width);
        layout.Size.y += line.Height;
        layout.Lines.push_back(line);
    }

    // Second pass: place the block in the rect.
    const int vertical = static_cast<int>(settings.Alignment) / 3;   // 0 upper, 1 middle, 2 lower
    const int horizontal = static_cast<int>(settings.Alignment) % 3; // 0 left, 1 center, 2 right
    const float rectHeight = settings.RectSize.y;
    // For a rect 100 high and text 60 high, the first line's top is at 100, 80 or 60. Text 120
    // high in the middle band starts at 110 and overflows by 10 at each end.
    float top = vertical == 0   ? rectHeight
                : vertical == 1 ? (rectHeight + layout.Size.y) * 0.5f
                                : layout.Size.y;
    for (size_t l = 0; l < layout.Lines.size(); ++l) {
        Line& line = layout.Lines[l];
        line.Baseline = top - ascents[l];
        // Slack is negative for a line wider than the rect: 240 in 200, centred, starts at -20 and
        // overhangs both sides equally.
        const float slack = settings.RectSize.x - line.Width;
        const float offset = horizontal == 0 ? 0.0f : horizontal == 1 ? slack * 0.5f : slack;
        for (size_t g = line.First; g < line.First + line.Count; ++g) {
            layout.Glyphs[g].Pen += glm::vec2(offset, line.Baseline);
        }
        top -= line.Height;
    }
}

// An index past the last line gives an empty string. Line breaks are absent from the result, since
// they get no glyph.
std::string TextLayout::LineText(size_t line) const {
    std::string text;
    if (line >= Lines.size()) {
        return text;
    }
    for (size_t g = Lines[line].First; g < Lines[line].First + Lines[line].Count; ++g) {
        AppendUtf8(Glyphs[g].Codepoint, text);
    }
    return text;
}

} // namespace engine::ui
