// The navigator over the host's screens: the way back it keeps as screens change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/headless/HeadlessHost.h"
#include "ui/Navigator.h"

namespace korvex {
namespace {

using Names = std::vector<std::string>;

class NavigatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"Title", "Mode", "Songs", "Options", "Game", "Result"})
            host.scenes().Register(name, [](Scene&) {});
    }
    // Goes to `name` and lets the change happen.
    Status Go(const char* name) {
        Status s = navigator.Go(name);
        host.RunFrames(1);
        return s;
    }
    Status Back() {
        Status s = navigator.Back();
        host.RunFrames(1);
        return s;
    }
    std::string Shown() { return host.scenes().activeScene().name(); }

    HeadlessHost host{600, 960, 1.0 / 60.0};
    Navigator navigator{host.scenes()};
};

TEST_F(NavigatorTest, KeepsOnlyTheWayBack) {
    struct Step {
        const char* go;  // nullptr: Back()
        Names stack;
    } steps[] = {
        {"Title", {"Title"}},
        {"Mode", {"Title", "Mode"}},
        {"Songs", {"Title", "Mode", "Songs"}},
        {"Options", {"Title", "Mode", "Songs", "Options"}},
        {nullptr, {"Title", "Mode", "Songs"}},  // the option screen back to its opener
        {"Game", {"Title", "Mode", "Songs", "Game"}},
        {"Game", {"Title", "Mode", "Songs", "Game"}},  // a restart reloads in place
        {"Result", {"Title", "Mode", "Songs", "Game", "Result"}},
        {"Songs", {"Title", "Mode", "Songs"}},  // back to a screen on the way drops what came after
        {nullptr, {"Title", "Mode"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.go ? s.go : "Back");
        ASSERT_TRUE(s.go ? Go(s.go) : Back());
        EXPECT_EQ(navigator.stack(), s.stack);
        EXPECT_EQ(Shown(), s.stack.back());
    }
}

TEST_F(NavigatorTest, ARefusedChangeLeavesTheWayAsItWas) {
    ASSERT_TRUE(Go("Songs"));
    EXPECT_FALSE(Back());  // nothing opened the first screen
    EXPECT_FALSE(Go("Nowhere"));
    EXPECT_EQ(navigator.stack(), Names{"Songs"});
    EXPECT_EQ(Shown(), "Songs");
}

TEST_F(NavigatorTest, FollowsAScreenLoadedWithoutIt) {
    ASSERT_TRUE(host.LoadScene("Songs").ok());
    ASSERT_TRUE(Go("Options"));
    EXPECT_EQ(navigator.stack(), (Names{"Songs", "Options"}));
    ASSERT_TRUE(Back());
    EXPECT_EQ(Shown(), "Songs");
}

}  // namespace
}  // namespace korvex
