/*
 * Loads controllers without playing them. The first test builds a run of documents with one fault
 * each and checks that each load returns null and logs a single line made of file, place and
 * reason. The second loads a good fixture and checks that names have become indices and that clips
 * driving the same target share one binding. The exact error texts are part of what is tested, so
 * rewording a loader message means changing its row here.
 */
#include "engine/anim/AnimatorController.h"
#include "tests/engine/anim/AnimTestContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using anim_test::AnimTestContext;
using engine::anim::AnimatorController;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class ControllerLoad : public AnimTestContext {};

/// A small controller with one thing wrong; `Layers`, `Clips` and `Parameters` replace the
/// defaults below when given.
struct BadController {
    // Names the row in a test failure; it does not go into the document.
    const char* Fault;
    // In this and the next two members an empty string means the default. A row that wants an
    // empty list has to write it out, as the one without layers does with [].
    std::string Parameters;
    std::string Layers;
    std::string Clips;
    // The place given in the log line: a section such as /Layers when the fault shows while that
    // section is read, or (whole file) for checks on the controller as a whole, such as a
    // transition to a state that does not exist.
    const char* Pointer;
    // Only a fragment of the message, so a row may leave out the words before or after it.
    const char* Reason;
};

// The defaults fit together: one state Idle playing a one-second clip Idle, and a bool Run. A row
// that replaces the clips must keep one called Idle, or the default layer would add a second
// fault. The parts are joined as raw text, so each must be valid JSON by itself.
std::string Document(const BadController& row) {
    const std::string parameters =
        row.Parameters.empty() ? R"([{"Name": "Run", "Type": "Bool"}])" : row.Parameters;
    const std::string layers =
        row.Layers.empty() ? R"([{"States": [{"Name": "Idle", "Clip": "Idle"}]}])" : row.Layers;
    const std::string clips = row.Clips.empty() ? R"([{"Name": "Idle", "Length": 1}])" : row.Clips;
    return R"({"type": "AnimatorController", "Parameters": )" + parameters + R"(, "Layers": )" + layers +
           R"(, "Clips": )" + clips + "}";
}

// Gives a layer list where the transition is the only one of state Idle, which is why the expected
// messages speak of transition 0.
std::string WithTransition(const std::string& transition) {
    return R"([{"States": [{"Name": "Idle", "Clip": "Idle", "Transitions": [)" + transition + "]}]}]";
}

TEST_F(ControllerLoad, AMalformedControllerGivesOneErrorNamingFilePlaceAndReason) {
    // The strings follow the order of the members, with "" keeping a default. In the first row the
    // mode Bigger is refused while the layers are read, so the line must start with the file and
    // /Layers and contain the listed reason. The last row's reason stops at the colon, leaving the
    // text after it open.
    const BadController rows[] = {
        {"unknown condition mode", "",
         WithTransition(R"({"To": "Idle", "Conditions": [{"Parameter": "Run", "Mode": "Bigger"}]})"), "",
         "/Layers",
         "state 'Idle': transition 0: condition 0: 'Mode': 'Bigger' is not one of True, False, Greater"},
        {"transition to a missing state", "",
         WithTransition(R"({"To": "Rn", "Conditions": [{"Parameter": "Run", "Mode": "True"}]})"), "", "(whole file)",
         "layer 'Base Layer': state 'Idle': transition 0: 'To': no state 'Rn'"},
        {"condition on an unknown parameter", "",
         WithTransition(R"({"To": "Idle", "Conditions": [{"Parameter": "Speed", "Mode": "Greater"}]})"), "",
         "(whole file)", "transition 0: condition 0: no parameter 'Speed'"},
        {"mode that does not fit the type", "",
         WithTransition(R"({"To": "Idle", "Conditions": [{"Parameter": "Run", "Mode": "Greater"}]})"), "",
         "(whole file)", "mode 'Greater' does not apply to the Bool parameter 'Run'"},
        {"negative fade", "", WithTransition(R"({"To": "Idle", "HasExitTime": true, "Duration": -1})"), "",
         "/Layers", "transition 0: 'Duration' must be 0 or more seconds"},
        {"clip not in Clips", "", R"([{"States": [{"Name": "Idle", "Clip": "Walk"}]}])", "", "(whole file)",
         "state 'Idle': 'Clip': no clip 'Walk' in 'Clips'"},
        {"state key misspelt", "", R"([{"States": [{"Name": "Idle", "Speeed": 2}]}])", "", "/Layers",
         "unknown key 'Speeed'"},
        {"two states of one name", "", R"([{"States": [{"Name": "Idle"}, {"Name": "Idle"}]}])", "", "(whole file)",
         "state 'Idle' is declared twice"},
        {"unknown behaviour type", "",
         R"([{"States": [{"Name": "Idle", "Behaviours": [{"type": "Nope"}]}]}])", "", "/Layers",
         "behaviour 0: 'type': no state behaviour type 'Nope'"},
        {"component is no behaviour", "",
         R"([{"States": [{"Name": "Idle", "Behaviours": [{"type": "AnimProbe"}]}]}])", "", "/Layers",
         "'AnimProbe' is not a state behaviour"},
        {"behaviour field misspelt", "",
         R"([{"States": [{"Name": "Idle", "Behaviours": [{"type": "AnimStateRecorder", "Lable": "x"}]}]}])",
         "", "/Layers", "'AnimStateRecorder' has no field 'Lable'"},
        {"clip of no length", "", "", R"([{"Name": "Idle", "Length": 0}])", "/Clips",
         "clip 'Idle': 'Length' must be a positive number of seconds"},
        {"curve on an unknown component", "", "",
         R"([{"Name": "Idle", "Curves": [{"Component": "Nope", "Field": "Color", "Keys": [{"Time": 0, "Value": 1}]}]}])",
         "/Clips", "'Component': no component type 'Nope'"},
        {"curve on a field that is no float", "", "",
         R"([{"Name": "Idle", "Curves": [{"Component": "Animator", "Field": "Controller", "Keys": [{"Time": 0, "Value": 1}]}]}])",
         "/Clips", "'Animator.Controller' is not made of floats"},
        {"key of the wrong width", "", "",
         R"([{"Name": "Idle", "Curves": [{"Property": "LocalScale", "Keys": [{"Time": 0, "Value": [1, 1]}]}]}])",
         "/Clips", "key 0: 'Value': expected an array of 3 numbers, got an array of 2"},
        {"keys out of order", "", "",
         R"([{"Name": "Idle", "Curves": [{"Property": "Active", "Keys": [{"Time": 1, "Value": true}, {"Time": 0.5, "Value": false}]}]}])",
         "/Clips", "key 1: keys must be in time order"},
        {"event after the end", "", "",
         R"([{"Name": "Idle", "Length": 1, "Events": [{"Time": 2, "Method": "Step"}]}])", "/Clips",
         "event 0 ('Step'): 'Time' 2.000000 is outside the clip"},
        {"trigger with a default", R"([{"Name": "Go", "Type": "Trigger", "Default": true}])", "", "",
         "/Parameters", "parameter 'Go': 'Default': a trigger starts unset and has no default"},
        {"parameter of no known type", R"([{"Name": "Go", "Type": "Double"}])", "", "", "/Parameters",
         "'Type': 'Double' is not one of Float, Int, Bool, Trigger"},
        {"no layers", "", "[]", "", "(whole file)", "'Layers': a controller needs at least one layer"},
        {"clip file that is not there", "",
         R"([{"States": [{"Name": "Idle", "Clip": {"asset": "anim/clips/Nope.json"}}]}])", "", "/Layers",
         "'Clip': the clip 'anim/clips/Nope.json' does not load: "},
    };
    int index = 0;
    for (const BadController& row : rows) {
        SCOPED_TRACE(row.Fault);
        // A path of its own for each row, Bad0, Bad1 and so on, keeps a row from meeting the file
        // or asset of an earlier one.
        const std::string path = "anim/Bad" + std::to_string(index++) + ".json";
        Write(path, Document(row));
        // Cleared just before the load, so the count below covers this row alone.
        Log.Clear();
        EXPECT_EQ(Engine().Assets().TryLoad(path), nullptr);
        // An assertion and not an expectation, because the checks below read the first line. When
        // it fails the test ends, and the rows after it are not tried.
        ASSERT_EQ(Log.Lines().size(), 1u);
        const std::string file = (Root() / path).string();
        // The start must match exactly, while the reason may stand anywhere in the line. The file
        // is given by its path under the test's root folder, not by its asset path.
        EXPECT_THAT(Log.Lines()[0], StartsWith(file + ": " + row.Pointer + ": "));
        EXPECT_THAT(Log.Lines()[0], HasSubstr(row.Reason));
    }
}

TEST_F(ControllerLoad, AValidControllerResolvesItsNamesAndSharesBindingsAcrossClips) {
    CopyFixture("Transitions.json");
    // Loaded straight from the assets with no scene, so the names are resolved without any object
    // to bind to.
    auto* controller = Engine().Assets().LoadAs<AnimatorController>("anim/Transitions.json");
    ASSERT_NE(controller, nullptr);
    // These indices belong to Transitions.json: adding or reordering its parameters or states can
    // shift them. The default state is at 1, so it need not be the first one.
    EXPECT_EQ(controller->FindParameter("Lives"), 3);
    EXPECT_EQ(controller->FindState(0, "Jump"), 4);
    EXPECT_EQ(controller->Layers[0].DefaultStateIndex, 1);
    // Hold0 and Hold2 both drive Body's position: one binding for the cross-fade.
    ASSERT_EQ(controller->Bindings().size(), 1u);
    // The path is relative to the object that carries the animator: Hero/Body in the scene is just
    // Body here.
    EXPECT_EQ(controller->Bindings()[0].Path, "Body");
}

} // namespace
