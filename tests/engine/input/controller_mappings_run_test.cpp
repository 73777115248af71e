// The player's controller mapping file as the game reads it at start: SDL takes the sound lines,
// and a malformed one is named in the log by its line number while the rest still load.
#include "engine/scenario/child_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace busline_test;

TEST(ControllerMappings, TheGameHandsThePlayersFileToSdl) {
    ScratchDir dir;
    std::filesystem::create_directories(dir / "config/busline");
    writeText(
        dir / "config/busline/gamecontrollerdb.txt",
        "# two pads, one of them copied badly\n"
        "030000005e0400008e02000014010000,Pad One,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,\n"
        "030000005e0400008e02000014010000 Pad Two a:b0\n"
        "03000000de280000ff11000001000000,Pad Three,a:b0,righttrigger:a5,platform:Linux,\n");
    // Plugging a joystick in starts the desktop's controller support, which reads the file.
    writeText(dir / "plug.jsonl", "{\"joystick\": \"attach\"}\n");

    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string kept = config ? config : "";
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    const Finished f =
        runBusline(dir, {"--headless", "--scenario", (dir / "plug.jsonl").string(), "--prefs",
                         (dir / "prefs.json").string(), "--assets", testAssets()});
    if (config)
        setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");

    EXPECT_EQ(f.status, 0) << f.err;
    EXPECT_NE(f.err.find("gamecontrollerdb.txt line 3"), std::string::npos) << f.err;
    EXPECT_NE(f.err.find("2 controller mappings from"), std::string::npos) << f.err;
}
