/*
 * Checks how a plain struct that lists its fields in RecordFields is read from and written to
 * JSON, both as list elements of a component and directly through FieldCodec. The scene tests
 * splice a list into a fixed scene through Load and then inspect either the component or the log.
 * The last test calls the codec without a scene to check that a failed read changes nothing.
 */
#include "engine/scene/RecordCodec.h"
#include "engine/scene/Reflect.h"
#include "tests/fixtures/scene/SceneTestContext.h"
#include "tests/support/NoReferences.h"

#include <string>
#include <tuple>
#include <vector>

namespace {

using engine::scene::Component;
using engine::scene::Object;
using engine::scene::RecordField;
using engine::scene::Ref;

struct RecordWave {
    std::string Name;
    // Not zero, so a test can tell a kept default from a cleared value.
    int Count = 3;
    Ref<Object> Marker;

    // The order here is the order in which error messages list the keys.
    static constexpr auto RecordFields() {
        return std::tuple{RecordField{"Name", &RecordWave::Name}, RecordField{"Count", &RecordWave::Count},
                          RecordField{"Marker", &RecordWave::Marker}};
    }
};

class RecordProbe : public Component {
public:
    std::vector<RecordWave> Waves;
    static void Reflect(engine::scene::TypeBuilder<RecordProbe>& type) { type.Field("Waves", &RecordProbe::Waves); }
};

} // namespace

ENGINE_REFLECT(RecordProbe);

namespace {

class RecordCodecTest : public scene_test::SceneTestContext {
protected:
    // Takes the raw JSON of the list. Gate comes after Spawner, so a reference to it points
    // forward and can only resolve once both objects exist.
    bool Load(const std::string& waves) {
        return LoadScene(R"({"objects": [{"name": "Spawner", "components": [{"type": "RecordProbe", "Waves": )" + waves +
                         R"(}]}, {"name": "Gate", "id": "gate"}]})");
    }
};

TEST_F(RecordCodecTest, AListOfRecordsReadsEachKeyIntoItsFieldAndKeepsDefaultsForTheRest) {
    ASSERT_TRUE(Load(R"([{"Name": "first", "Count": 5, "Marker": {"ref": "gate"}}, {"Name": "second"}])"));
    const std::vector<RecordWave>& waves = Get<RecordProbe>("Spawner").Waves;
    ASSERT_EQ(waves.size(), 2u);
    EXPECT_EQ(waves[0].Name, "first");
    EXPECT_EQ(waves[0].Count, 5);
    EXPECT_EQ(waves[0].Marker.Get(), &Find("Gate"));
    EXPECT_EQ(waves[1].Name, "second");
    EXPECT_EQ(waves[1].Count, 3);
    EXPECT_EQ(waves[1].Marker.Get(), nullptr);

    // Writing covers fields still at their defaults too, and an unset reference becomes null.
    const nlohmann::json written = engine::scene::FieldCodec<RecordWave>::Write(waves[1]);
    EXPECT_EQ(written, nlohmann::json({{"Name", "second"}, {"Count", 3}, {"Marker", nullptr}}));
}

TEST_F(RecordCodecTest, BadRecordsAreNamedByElementAndKey) {
    // The reason for the unknown reference stops after the key, so only its place is checked and
    // not its wording.
    const std::pair<std::string, std::string> cases[] = {
        {R"([{"Name": "a"}, {"Cnt": 2}])", "Waves: element 1: 'Cnt' is no field here (Name, Count, Marker)"},
        {R"([{"Count": "two"}])", "Waves: element 0: Count: expected an integer, got string"},
        {R"([{"Marker": {"ref": "nowhere"}}])", "Waves: element 0: Marker: "},
        {R"(["a"])", "Waves: element 0: expected an object with the keys Name, Count, Marker, got string"},
    };
    for (const auto& [waves, reason] : cases) {
        // Without this, a line from an earlier case could satisfy the search.
        Log.Clear();
        EXPECT_FALSE(Load(waves)) << waves;
        EXPECT_TRUE(Log.Contains(reason)) << waves << "\n" << (Log.Lines().empty() ? "" : Log.Lines().back());
    }
}

TEST(RecordCodec, ReadOverSetsOnlyTheKeysGivenAndLeavesTheRecordAsItWasOnABadOne) {
    test_support::NoReferences context;
    using Codec = engine::scene::FieldCodec<RecordWave>;
    RecordWave wave{"kept", 7, {}};
    Codec::ReadOver(wave, {{"Count", 9}}, context);
    EXPECT_EQ(wave.Name, "kept");
    EXPECT_EQ(wave.Count, 9);

    // Count is read before Name fails.
    EXPECT_THROW(Codec::ReadOver(wave, {{"Count", 1}, {"Name", 5}}, context), engine::scene::FieldError);
    EXPECT_EQ(wave.Name, "kept");
    // Would be 1 if values went straight into the record before the bad key was met.
    EXPECT_EQ(wave.Count, 9);
}

} // namespace
