#include "engine/ui/Utf8.h"

#include <gtest/gtest.h>

using engine::ui::AppendUtf8;
using engine::ui::DecodeUtf8;

namespace {

TEST(Utf8, DecodesEveryLengthAndReplacesMalformedBytes) {
    struct Case {
        const char* Bytes;
        std::u32string Expected;
    };
    const Case cases[] = {
        {"a\xC3\xA9", U"aé"},
        {"\xE9\x87\x8D\xE5\x8A\x9B", U"重力"},
        {"\xF0\x9F\x98\x80!", U"😀!"},
        {"\x80z", U"\uFFFDz"},           // a stray continuation byte
        {"\xC0\x80", U"\uFFFD"},         // overlong NUL
        {"\xED\xA0\x80", U"\uFFFD"},     // a UTF-16 surrogate
        {"\xE9\x87", U"\uFFFD"},         // cut short at the end
        {"\xE9\x87z", U"\uFFFDz"},       // cut short before ASCII, which survives
        {"\xF4\x90\x80\x80", U"\uFFFD"}, // past U+10FFFF
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeUtf8(c.Bytes), c.Expected) << c.Bytes;
    }
}

TEST(Utf8, EncodingRoundTrips) {
    std::string text;
    for (char32_t c : std::u32string(U"aé重😀")) {
        AppendUtf8(c, text);
    }
    EXPECT_EQ(text, "a\xC3\xA9\xE9\x87\x8D\xF0\x9F\x98\x80");
    EXPECT_EQ(DecodeUtf8(text), U"aé重😀");
}

} // namespace
