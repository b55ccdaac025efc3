/*
 * Checks what becomes of a haptics request: a rumble on a controller, a visible pulse in its
 * place, or nothing. The class under test keeps its state in statics, so the fixture resets it
 * before and after each test and records what observers are told. The tests switch the global
 * setting, the device support and the rumbler, then compare the returned outcome with the last
 * pulse and the recorded requests.
 */
#include "engine/platform/Haptics.h"

#include "engine/core/EffectLog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

using engine::platform::AllHapticsTypes;
using engine::platform::Haptics;
using engine::platform::HapticsOutcome;
using engine::platform::HapticsPreset;
using engine::platform::HapticsRequest;
using engine::platform::HapticsType;

namespace {

/// Starts and ends every test from the default state, recording what observers see.
class HapticsTest : public ::testing::Test {
protected:
    HapticsTest() {
        Haptics::Reset();
        _observer =
            Haptics::AddObserver([this](const HapticsRequest& request) { Requests.push_back(request); });
    }
    ~HapticsTest() override {
        // The observer holds a pointer to this fixture, so it must be removed before the fixture
        // is gone; otherwise a later request would write into a dead list.
        Haptics::RemoveObserver(_observer);
        Haptics::Reset();
    }

    std::vector<HapticsRequest> Requests;

private:
    int _observer = 0;
};

// A rough measure for comparing presets: both motors added together, times the duration. It is
// zero when the motors are off or the duration is zero.
float Strength(const HapticsPreset& preset) {
    return (preset.LowMotor + preset.HighMotor) * preset.Seconds;
}

} // namespace

TEST_F(HapticsTest, WithoutAControllerARequestBecomesAVisiblePulse) {
    EXPECT_EQ(Haptics::Play(HapticsType::HeavyImpact), HapticsOutcome::Pulsed);
    const auto pulse = Haptics::LastPulse();
    ASSERT_TRUE(pulse.has_value());
    EXPECT_EQ(pulse->Type, HapticsType::HeavyImpact);
    // The pulse may last longer than the rumble it stands for, but not shorter.
    EXPECT_GE(pulse->Seconds, Haptics::Preset(HapticsType::HeavyImpact).Seconds);
    // Visibility is asked for a given time, so the test need not wait. The start counts as visible
    // and the end does not.
    EXPECT_TRUE(Haptics::IsPulseVisible(pulse->Start));
    EXPECT_FALSE(Haptics::IsPulseVisible(pulse->Start + pulse->Seconds));
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Type, HapticsType::HeavyImpact);
    EXPECT_EQ(Requests[0].Outcome, HapticsOutcome::Pulsed);
}

TEST_F(HapticsTest, TheGlobalSwitchAndAnUnsupportedDeviceDropEveryRequest) {
    Haptics::SetEnabled(false);
    EXPECT_EQ(Haptics::Play(HapticsType::Success), HapticsOutcome::Disabled);
    Haptics::SetEnabled(true);
    Haptics::SetSupported(false);
    EXPECT_FALSE(Haptics::IsSupported());
    EXPECT_EQ(Haptics::Play(HapticsType::Success), HapticsOutcome::Unsupported);
    // The switch is asked first.
    Haptics::SetEnabled(false);
    EXPECT_EQ(Haptics::Play(HapticsType::Success), HapticsOutcome::Disabled);

    EXPECT_FALSE(Haptics::LastPulse().has_value());
    // Dropped requests reach the observers too, each with its own outcome: disabled, unsupported,
    // disabled.
    ASSERT_EQ(Requests.size(), 3u);
    EXPECT_EQ(Requests[1].Outcome, HapticsOutcome::Unsupported);
}

TEST_F(HapticsTest, AConnectedControllerRumblesWithThePresetInsteadOfAPulse) {
    std::vector<HapticsPreset> played;
    bool connected = true;
    // The rumbler's return value tells whether the controller really played the preset. True ends
    // the request there, and false makes it fall back to a pulse.
    Haptics::SetRumbler([&](const HapticsPreset& preset) {
        played.push_back(preset);
        return connected;
    });
    EXPECT_EQ(Haptics::Play(HapticsType::RigidImpact), HapticsOutcome::Rumbled);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_FLOAT_EQ(played[0].HighMotor, Haptics::Preset(HapticsType::RigidImpact).HighMotor);
    // A rumble takes the place of the pulse, so none may be recorded.
    EXPECT_FALSE(Haptics::LastPulse().has_value());

    connected = false; // unplugged, or its rumble failed
    EXPECT_EQ(Haptics::Play(HapticsType::SoftImpact), HapticsOutcome::Pulsed);
    EXPECT_EQ(Haptics::LastPulse()->Type, HapticsType::SoftImpact);
}

TEST_F(HapticsTest, PresetsHaveDistinctStrengthsAndNonePlaysNothing) {
    std::set<std::pair<float, float>> motors;
    for (HapticsType type : AllHapticsTypes) {
        if (type == HapticsType::None) {
            continue;
        }
        const HapticsPreset& preset = Haptics::Preset(type);
        EXPECT_GT(preset.Seconds, 0.0f) << engine::platform::HapticsTypeName(type);
        // Inserting a pair that is already in the set returns false, so two presets with the same
        // motor values fail here even if their durations differ.
        EXPECT_TRUE(motors.insert({preset.LowMotor, preset.HighMotor}).second)
            << engine::platform::HapticsTypeName(type) << " feels like another preset";
    }
    // Guards against a type missing from the list: nine besides None must have been visited.
    EXPECT_EQ(motors.size(), 9u);
    EXPECT_LT(Strength(Haptics::Preset(HapticsType::LightImpact)),
              Strength(Haptics::Preset(HapticsType::MediumImpact)));
    EXPECT_LT(Strength(Haptics::Preset(HapticsType::MediumImpact)),
              Strength(Haptics::Preset(HapticsType::HeavyImpact)));

    EXPECT_EQ(Haptics::Play(HapticsType::None), HapticsOutcome::NoEffect);
    // A number forced into the type by a cast must be turned down just as None is.
    EXPECT_EQ(Haptics::Play(static_cast<HapticsType>(42)), HapticsOutcome::NoEffect);
    EXPECT_FALSE(Haptics::LastPulse().has_value());
    EXPECT_EQ(Strength(Haptics::Preset(HapticsType::None)), 0.0f);
}

TEST_F(HapticsTest, OnlyPlayedPulsesAreToldAsStartedEffects) {
    std::vector<std::string> started;
    const int id = engine::EffectLog::AddObserver([&](engine::EffectKind kind, std::string_view name, uint64_t) {
        EXPECT_EQ(kind, engine::EffectKind::Haptic);
        // The name arrives as a view, so it is copied into a string that can be read after the
        // callback returns.
        started.emplace_back(name);
    });
    Haptics::Play(HapticsType::Success);
    // From here on a controller answers, which shows that a rumble is reported as a started effect
    // just like a pulse.
    Haptics::SetRumbler([](const HapticsPreset&) { return true; });
    Haptics::Play(HapticsType::HeavyImpact);
    Haptics::Play(HapticsType::None);
    Haptics::SetEnabled(false);
    Haptics::Play(HapticsType::Warning);
    // The switch is asked before the device support, so it must be on again for the next request
    // to be dropped for the missing support.
    Haptics::SetEnabled(true);
    Haptics::SetSupported(false);
    Haptics::Play(HapticsType::Failure);
    // This observer belongs to the test and not to the fixture. It refers to a local list, so it
    // is removed before that list goes out of scope.
    engine::EffectLog::RemoveObserver(id);
    EXPECT_EQ(started, (std::vector<std::string>{"Success", "HeavyImpact"}));
}
