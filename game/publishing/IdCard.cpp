/*
 * Tests whether a typed identity number is well formed and shows one of three messages.
 * Verification copies the text, has Check judge it, wipes the copy and then turns the verdict into
 * a message. Check goes from length to digits to the final check character, stopping at the first
 * failure. Whether the number was ever issued is not tested.
 */
#include "game/publishing/IdCard.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

#include <algorithm>
#include <array>

ENGINE_REFLECT(IdCard);

void IdCard::Reflect(engine::scene::TypeBuilder<IdCard>& type) {
    // ID stays out of the reflected fields: the overlay and the scripts would show it.
    type.Field("Input", &IdCard::Input)
        .Field("Output", &IdCard::Output)
        .Method("Verification", &IdCard::Verification);
}

namespace {

constexpr std::array<int, 17> Weights{7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
// Weighted sum modulo 11 -> check character.
constexpr std::array<char, 11> CheckCharacters{'1', '0', 'X', '9', '8', '7', '6', '5', '4', '3', '2'};

bool IsDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

} // namespace

// Expects digits only: they keep the sum non-negative, so the remainder is a valid index from 0 to
// 10.
char IdCard::CheckCharacter(std::string_view first17) {
    int sum = 0;
    for (size_t i = 0; i < Weights.size() && i < first17.size(); ++i) {
        sum += (first17[i] - '0') * Weights[i];
    }
    // Seventeen 1s add up to the weights' total, 100; 100 % 11 is 1, which gives '0'.
    return CheckCharacters[static_cast<size_t>(sum % 11)];
}

IdCard::Verdict IdCard::Check(std::string_view id) {
    // Characters, not bytes: a typed 全角 digit is one character that is no digit.
    const std::u32string characters = engine::ui::DecodeUtf8(id);
    if (characters.size() != 18) {
        return Verdict::WrongLength;
    }
    std::string digits;
    for (size_t i = 0; i < 17; ++i) {
        if (!IsDigit(characters[i])) {
            return Verdict::Invalid;
        }
        // The cast loses nothing, as the character is known to be '0' to '9'.
        digits.push_back(static_cast<char>(characters[i]));
    }
    const char expected = CheckCharacter(digits);
    const char32_t last = characters[17];
    if (expected == 'X') {
        return last == U'X' || last == U'x' ? Verdict::Valid : Verdict::Invalid;
    }
    return last == static_cast<char32_t>(expected) ? Verdict::Valid : Verdict::Invalid;
}

void IdCard::Verification() {
    ID = Input ? Input->GetText() : std::string();
    const Verdict verdict = Check(ID);
    // Overwritten first because clear only resets the length and can leave the characters in the
    // buffer.
    std::fill(ID.begin(), ID.end(), '\0');
    ID.clear();
    const char* shown = FailMessage;
    switch (verdict) {
    case Verdict::WrongLength:
        shown = LengthMessage;
        break;
    case Verdict::Valid:
        engine::Log::Write("身份证合法，已经通过验证");
        shown = PassMessage;
        break;
    case Verdict::Invalid:
        engine::Log::Write("身份证填写错误");
        break;
    }
    if (Output) {
        Output->SetText(shown);
    }
}
