// Short presses through --script at several frame rates: a tap on a jump button or a key's down and up in
// one frame, and a press held for a single frame, each hop exactly once; a headless run's frames last
// 1/N s with --fps N.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "support/cli_process.h"
#include "support/temp_dir.h"

namespace {
struct PressForm {
    const char* name;
    // The script lines of one press towards `side` ("left" or "right") at `frame`.
    std::string (*lines)(const std::string& side, long frame);
};
const PressForm kForms[] = {
    {"a jump-button tap",
     [](const std::string& side, long frame) {
         return std::to_string(frame) + (side == "left" ? " tap 144 144\n" : " tap 576 144\n");
     }},
    {"a key's down and up in one frame",
     [](const std::string& side, long frame) {
         const std::string at = std::to_string(frame);
         return at + " key " + side + " down\n" + at + " key " + side + " up\n";
     }},
    {"a key held for one frame",
     [](const std::string& side, long frame) {
         return std::to_string(frame) + " key " + side + " down\n" + std::to_string(frame + 1) + " key " +
                side + " up\n";
     }},
};
}  // namespace

TEST(PressCliTest, EveryShortPressHopsOnceAtEveryFrameRate) {
    for (const PressForm& form : kForms) {
        std::map<int, double> landedTime;  // by frame rate: the run time of a press that landed
        for (const int fps : {30, 60, 144, 240}) {
            SCOPED_TRACE(std::string(form.name) + " at " + std::to_string(fps) + " fps");
            // The first run shows the tutorial: "Got it!" after a second, the press half a second later.
            // Level 1 has a platform on one side of the start or on both: one side lands; a miss ends in the
            // frames given (seed 4: a wall on the right, met after about two and a half seconds).
            int landed = 0;
            for (const std::string side : {"left", "right"}) {
                TempDir dir;
                const std::string script = dir.File("press.txt");
                std::ofstream(script) << fps << " tap 360 230\n" << form.lines(side, fps * 3 / 2);
                const CliResult r = RunCommand(std::string(HOPSPIRE_EXE) +
                                               " --headless --play arcade --json --seed 4 --fps " +
                                               std::to_string(fps) + " --frames " + std::to_string(5 * fps) +
                                               " --script " + script + " --data-dir " + dir.File("d"));
                ASSERT_EQ(r.status, 0) << r.out;
                const auto j = nlohmann::json::parse(r.out, nullptr, false);
                ASSERT_FALSE(j.is_discarded()) << r.out;
                const int level = j["level"].get<int>();
                EXPECT_LE(level, 1) << side << ": one press, one hop: " << r.out;
                if (level == 1) {
                    ++landed;
                    EXPECT_EQ(j["cause"], "frames") << r.out;
                    landedTime[fps] = j["time"].get<double>();
                } else {
                    EXPECT_TRUE(j["cause"] == "fall" || j["cause"] == "wall") << side << " hopped: " << r.out;
                }
            }
            EXPECT_GE(landed, 1) << "the press towards the platform reaches level 1";
        }
        // Five seconds of frames at every rate: the same game time from the press to the end.
        ASSERT_EQ(landedTime.size(), 4u) << form.name;
        for (const auto& [fps, time] : landedTime)
            EXPECT_NEAR(time, landedTime[30], 0.1) << form.name << " at " << fps << " fps";
    }
}
