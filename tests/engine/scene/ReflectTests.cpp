/*
 * Checks what a type's Reflect function makes possible: calling methods by name, loading and
 * writing fields, and reporting bad values at the right place. ReflectReceiver builds on
 * ReflectBase, so inherited members are covered, and ReflectEcho answers to the same method name
 * on the same object. Methods record their calls in a shared journal, which shows both order and
 * arguments; errors are read from the log.
 */
#include "engine/scene/Reflect.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/fixtures/scene/SceneTestContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::scene::Component;
using engine::scene::Object;
using engine::scene::Ref;
using engine::scene::TypeBuilder;
using engine::scene::TypeRegistry;
using scene_test::Note;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Calm is 0, which is what lets the scene below give the mood as a number.
enum class ReflectMood { Calm, Angry };

} // namespace

// A specialisation has to sit in a namespace that encloses the template, so the unnamed namespace
// is closed around it. It must also come before ReflectReceiver registers its Mood field, which
// needs these names.
template <> struct engine::scene::EnumNames<ReflectMood> {
    static constexpr std::pair<ReflectMood, std::string_view> Values[] = {{ReflectMood::Calm, "Calm"},
                                                                          {ReflectMood::Angry, "Angry"}};
};

namespace {

class ReflectBase : public Component {
public:
    int Health = 0;
    void Ping() { Note("base.Ping"); }
    static void Reflect(TypeBuilder<ReflectBase>& type) {
        type.Field("Health", &ReflectBase::Health).Method("Ping", &ReflectBase::Ping);
    }
};

// Covers one field of each kind the tests need: an enumeration, a list, a narrow integer, a
// reference and a value behind a setter.
class ReflectReceiver : public ReflectBase {
public:
    ReflectMood Mood = ReflectMood::Calm;
    std::vector<int> Steps;
    // Values outside 0 to 255 have to be refused before they are stored; a plain conversion would
    // turn 256 into 0.
    uint8_t Alpha = 0;
    Ref<Object> Friend;

    float GetVolume() const { return _volume; }
    /// Through a setter, so the loaded value is kept in range.
    void SetVolume(float volume) { _volume = std::clamp(volume, 0.0f, 1.0f); }

    void Say(const std::string& words) { Note("Say(" + words + ")"); }
    // Takes its string by value where Say takes a const reference, so both signatures are
    // exercised.
    void Shout(std::string words) { Note("Shout(" + words + ")"); }
    void Boom() { throw std::runtime_error("bang"); }

    static void Reflect(TypeBuilder<ReflectReceiver>& type) {
        // Naming the base makes Health and Ping reachable through this type; they are not
        // registered a second time.
        type.Base<ReflectBase>()
            .Field("Mood", &ReflectReceiver::Mood)
            .Field("Steps", &ReflectReceiver::Steps)
            .Field("Alpha", &ReflectReceiver::Alpha)
            .Field("Friend", &ReflectReceiver::Friend)
            .Property("Volume", &ReflectReceiver::GetVolume, &ReflectReceiver::SetVolume)
            .Method("Say", &ReflectReceiver::Say)
            .Method("Shout", &ReflectReceiver::Shout)
            .Method("Boom", &ReflectReceiver::Boom);
    }

private:
    // Reached only through the accessors, so a loaded 7.5 ends up as 1.0.
    float _volume = 0.5f;
};

/// A second type answering to "Ping", after the receiver on the same object.
class ReflectEcho : public Component {
public:
    void Ping() { Note("echo.Ping"); }
    static void Reflect(TypeBuilder<ReflectEcho>& type) { type.Method("Ping", &ReflectEcho::Ping); }
};

ENGINE_REFLECT(ReflectBase);
ENGINE_REFLECT(ReflectReceiver);
ENGINE_REFLECT(ReflectEcho);

class Reflect : public scene_test::SceneTestContext {};

TEST_F(Reflect, SendMessageCallsTheNamedMethodOnEveryComponentWithOrWithoutAString) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"name": "Box", "components": [{"type": "ReflectReceiver"}, {"type": "ReflectEcho"}, {"type": "ReflectEcho", "enabled": false}]}
    ]})"));
    Object& box = Find("Box");
    const std::string hello = "hello";

    // One call for the receiver's inherited Ping and one for each of the two echoes.
    EXPECT_EQ(box.SendMessage("Ping"), 3) << "inherited methods count; disabled components still listen";
    EXPECT_EQ(box.SendMessage("Say", &hello), 1);
    // Leaving out the argument still calls a method that wants one; it gets an empty string.
    EXPECT_EQ(box.SendMessage("Say"), 1);
    EXPECT_EQ(box.SendMessage("Shout", &hello), 1);
    EXPECT_EQ(box.SendMessage("Ping", &hello), 3) << "an argument to a method without one is dropped";
    EXPECT_EQ(box.SendMessage("Nope"), 0);
    // Calls follow the order of the components in the file, and the unknown name leaves no entry.
    EXPECT_THAT(scene_test::Journal(),
                ElementsAre("base.Ping", "echo.Ping", "echo.Ping", "Say(hello)", "Say()", "Shout(hello)",
                            "base.Ping", "echo.Ping", "echo.Ping"));

    // A method that throws still counts as called. The exception stops at SendMessage and becomes
    // a log line with type, method and object.
    EXPECT_EQ(box.SendMessage("Boom"), 1);
    EXPECT_THAT(Log.Lines(), ElementsAre("ReflectReceiver.Boom on 'Box': bang"));

    // No frame passes between the two lines, so a destroyed component must stop listening at once.
    Scenes().Destroy(*box.GetComponent<ReflectReceiver>());
    EXPECT_EQ(box.SendMessage("Ping"), 2) << "a destroyed component is not called";
}

TEST_F(Reflect, FieldsOfTheBaseTypePropertiesEnumsAndListsLoadAndWriteBack) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"name": "Pal", "id": "pal"},
        {"name": "Box", "components": [{"type": "ReflectReceiver", "Health": 40, "Mood": "Angry", "Steps": [1, 2, 3], "Alpha": 255,
                                        "Volume": 7.5, "Friend": {"ref": "pal"}}]},
        {"name": "Other", "components": [{"type": "ReflectReceiver", "Mood": 0, "Friend": null}]}
    ]})"));
    const ReflectReceiver& box = Get<ReflectReceiver>("Box");
    EXPECT_EQ(box.Health, 40);
    EXPECT_EQ(box.Mood, ReflectMood::Angry);
    EXPECT_THAT(box.Steps, ElementsAre(1, 2, 3));
    EXPECT_EQ(box.Alpha, 255);
    EXPECT_EQ(box.GetVolume(), 1.0f) << "the setter ran";
    EXPECT_EQ(Get<ReflectReceiver>("Other").Mood, ReflectMood::Calm);

    // Looked up by name, as a loader would, so that fields can be written without knowing the C++
    // type.
    const engine::scene::TypeInfo* type = TypeRegistry::Instance().Find("ReflectReceiver");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->IsA(*TypeRegistry::Instance().Find("ReflectBase")));
    EXPECT_EQ(type->FindField("Health")->Write(box), 40);
    EXPECT_EQ(type->FindField("Mood")->Write(box), "Angry");
    EXPECT_EQ(type->FindField("Steps")->Write(box), nlohmann::json({1, 2, 3}));
    EXPECT_EQ(type->FindField("Volume")->Write(box), 1.0);
    // Written as the name of the object, not in the {"ref": "pal"} form it was loaded from, so
    // this output is not a copy of the input.
    EXPECT_EQ(type->FindField("Friend")->Write(box), "Pal");
    EXPECT_EQ(type->FindField("Friend")->Write(Get<ReflectReceiver>("Other")), nullptr);
    EXPECT_EQ(type->FindField("Nope"), nullptr);
}

TEST_F(Reflect, BadEnumListAndOutOfRangeValuesAreReportedAtTheField) {
    struct Case {
        const char* Field;
        const char* Value;
        const char* Reason;
    };
    // The integer cases lie just outside their ranges or would wrap: 4294967296 is 2 to the power
    // 32 and would become 0 in 32 bits, and -2147483649 is one below the smallest int. The mood
    // refuses a boolean although it accepts a number.
    for (const Case& bad :
         {Case{"Mood", R"("Sleepy")", "'Sleepy' is not a value of this enumeration"},
          Case{"Mood", "true", "expected an enumeration value, got boolean"},
          Case{"Steps", R"([1, "two"])", "element 1: expected an integer, got string"},
          Case{"Volume", R"("loud")", "expected a number, got string"},
          Case{"Alpha", "256", "expected an integer from 0 to 255, got 256"},
          Case{"Alpha", "-1", "expected an integer from 0 to 255, got -1"},
          Case{"Health", "4294967296", "expected an integer from -2147483648 to 2147483647, got 4294967296"},
          Case{"Steps", "[-2147483649]",
               "element 0: expected an integer from -2147483648 to 2147483647, got -2147483649"}}) {
        SCOPED_TRACE(bad.Field);
        Log.Clear();
        // Value is pasted in as raw JSON, which is why the string cases carry their own quotes.
        const std::string scene =
            std::string(R"({"objects": [{"components": [{"type": "ReflectReceiver", ")") + bad.Field +
            "\": " + bad.Value + "}]}]}";
        EXPECT_FALSE(LoadScene(scene));
        // Matches the whole log, so a second line would fail the case as well.
        EXPECT_THAT(Log.Lines(),
                    ElementsAre(SceneFile() + ": /objects/0/components/0/" + bad.Field + ": " + bad.Reason));
    }
}

} // namespace
