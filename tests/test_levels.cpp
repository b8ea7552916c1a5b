// The playing levels: their values, names and classes, and the class of the
// values between two levels, which no level holds.
#include <gtest/gtest.h>

#include <string>

#include "files/levels.h"

namespace {

// Checks how a level's letter and digit map to its number, name and class. The first test walks
// the levels in order beside a running expected value and probes the numbers between them; the
// second tries numbers around the borders of the classes and beyond both ends.
TEST(Levels, EachOfTheThirtySixHasItsValueNameAndClass) {
    const LevelClass classes[] = {LevelClass::fixed_depth, LevelClass::period, LevelClass::whole_game,
                                  LevelClass::per_move};
    int expected = 1;
    for (int letter = 0; letter < 4; ++letter) {
        // Each level adds 3 and the count runs on across letters: A is 1 to 25, B 28 to 52, C 55
        // to 79, D 82 to 106.
        for (int digit = 1; digit <= 9; ++digit, expected += 3) {
            const int value = level_value(letter, digit);
            const std::string name = std::string(1, static_cast<char>('A' + letter)) + static_cast<char>('0' + digit);
            EXPECT_EQ(value, expected) << name;
            EXPECT_TRUE(is_level(value)) << name;
            EXPECT_EQ(level_name(value), name);
            EXPECT_EQ(level_class(value), classes[letter]) << name;
            EXPECT_FALSE(is_level(value + 1)) << name;
            EXPECT_FALSE(is_level(value + 2)) << name;
        }
    }
    // 1 + 36 * 3, one step past D9.
    EXPECT_EQ(expected, 109);
    for (int value : {-2, 0, 109, 32767}) EXPECT_FALSE(is_level(value)) << value;
}

TEST(Levels, TheValuesBetweenTheClassesGoWithTheTimedClasses) {
    // Gaps go to the timed neighbour: 26 and 27 up to period, 80 and 81 down to whole_game.
    const struct {
        int value;
        LevelClass kind;
    } cases[] = {
        {25, LevelClass::fixed_depth}, {26, LevelClass::period},     {27, LevelClass::period},
        {28, LevelClass::period},      {54, LevelClass::period},     {55, LevelClass::whole_game},
        {79, LevelClass::whole_game},  {80, LevelClass::whole_game}, {81, LevelClass::whole_game},
        {82, LevelClass::per_move},    {0, LevelClass::fixed_depth}, {200, LevelClass::per_move},
    };
    for (const auto& c : cases) EXPECT_EQ(level_class(c.value), c.kind) << c.value;
}

}  // namespace
