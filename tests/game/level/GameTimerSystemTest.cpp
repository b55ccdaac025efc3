#include "game/level/GameTimerSystem.h"

#include <gtest/gtest.h>

namespace {

struct TimerCase {
    float Seconds;
    const char* Text;
};

// Seconds are floored, not rounded, and minutes run on past an hour.
TEST(GameTimerSystemTest, FormatsMinutesAndSeconds) {
    const TimerCase cases[] = {
        {0.0f, "00 : 00"},   {9.0f, "00 : 09"},     {42.0f, "00 : 42"},    {59.99f, "00 : 59"},
        {60.0f, "01 : 00"},  {65.4f, "01 : 05"},    {600.0f, "10 : 00"},   {3599.5f, "59 : 59"},
        {3700.0f, "61 : 40"}, {6000.0f, "100 : 00"},
    };
    for (const TimerCase& c : cases) {
        EXPECT_EQ(GameTimerSystem::Format(c.Seconds), c.Text) << c.Seconds << " s";
    }
}

} // namespace
