// A short, fixed-seed run of the settings mutation script against the real executable; run the
// script by hand for longer (tests/fuzz/settings_mutate.py --seconds 600).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

TEST(SettingsFuzz, BuslineStartsOnMutatedSettingsFiles) {
    const std::string script = std::string(BUSLINE_TEST_DATA) + "/../fuzz/settings_mutate.py";
    const std::string cmd =
        "python3 '" + script + "' --exe '" + BUSLINE_EXE + "' --seconds 2 --seed 1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << cmd;
    EXPECT_EQ(WEXITSTATUS(status), 0) << cmd;
}

}  // namespace
