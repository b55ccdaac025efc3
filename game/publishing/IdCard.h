#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflect.h"

#include <string>
#include <string_view>

namespace engine::ui {
class Text;
}

/// The identity panel: checks that a mainland resident identity number is well formed (18
/// characters, the last one the check character of the first 17 digits) and shows the verdict. The
/// number is the player's personal data: it is neither logged nor kept after the check.
class IdCard : public engine::scene::Component {
public:
    static constexpr const char* LengthMessage = "身份证验证不通过，原因：身份证位数不够！";
    static constexpr const char* PassMessage = "恭喜验证通过";
    static constexpr const char* FailMessage = "您的身份证号不码合法";

    /// What the player typed.
    engine::scene::Ref<engine::ui::Text> Input;
    /// Where the verdict shows.
    engine::scene::Ref<engine::ui::Text> Output;
    /// The number under test while a check runs; cleared when it ends.
    std::string ID;

    enum class Verdict { WrongLength, Invalid, Valid };
    /// The check itself, on a number in UTF-8.
    static Verdict Check(std::string_view id);
    /// The check character of 17 digits: '0'-'9' or 'X'.
    static char CheckCharacter(std::string_view first17);

    /// The panel's button: checks Input's text and shows the verdict in Output.
    void Verification();

    static void Reflect(engine::scene::TypeBuilder<IdCard>& type);
};
