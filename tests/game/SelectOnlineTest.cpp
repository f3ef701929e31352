// The online list on the headless host against a real SFTP server on loopback: the settings typed
// on the on-screen keyboard, the password masked on screen and kept only in the credential
// storage, a good test going on to song select in online mode, and a bad one storing nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "TestSession.h"
#include "app/Screens.h"
#include "core/Define.h"
#include "core/Messages.h"
#include "input/InputManager.h"
#include "library/ReadMusicList.h"
#include "modeselect/SelectModeScreen.h"
#include "online/SelectOnlineProcess.h"
#include "online/SelectOnlineScreen.h"
#include "online/SftpServerSettings.h"
#include "platform/Credentials.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Preferences.h"
#include "platform/SceneManager.h"
#include "platform/TextLabel.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/online/SftpTestServer.h"
#include "tests/platform/ScratchFolder.h"

namespace korvex {
namespace {

using test::SftpTestServer;

class SelectOnlineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::string why = SftpTestServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
        saved_ = Define::FolderPath();
        Define::SetFolderPath(data_.path());
        if (const char* c = std::getenv("XDG_CONFIG_HOME")) savedConfig_ = c;
        ::setenv("XDG_CONFIG_HOME", (scratch_ / "config").c_str(), 1);
        ASSERT_TRUE(Files::CreateFolders(server_root_));
        SftpTestServer::Options o;
        o.root = server_root_;
        o.hostKey = scratch_ / "host_key";
        server_ = std::make_unique<SftpTestServer>(o);
        ASSERT_TRUE(server_->Start()) << server_->error();
        host_.emplace(600, 960, 1.0 / 120.0);
        screens_.emplace(*host_);
        RegisterScreens(host_->scenes(), screens_->context);
        auto loaded = host_->LoadScene(std::string(SelectOnlineScreen::NAME));
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        host_->RunFor(0.1);
    }
    void TearDown() override {
        host_.reset();
        screens_.reset();
        if (!saved_.empty()) Define::SetFolderPath(saved_);
        if (savedConfig_.empty())
            ::unsetenv("XDG_CONFIG_HOME");
        else
            ::setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
    }

    HeadlessHost& host() { return *host_; }
    std::string Active() { return host().scenes().activeScene().name(); }
    // The connection test runs on a worker in real time while the host's clock runs fast: frames
    // are stepped with short real pauses until `done`, for at most ten real seconds.
    bool WaitFor(const std::function<bool()>& done) {
        // The condition is tested before each step, so one that already holds costs no frame. A
        // thousand pauses of 10 ms give the ten seconds, in which the host's clock moves about
        // twenty.
        for (int i = 0; i < 1000 && !done(); ++i) {
            host().RunFor(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Asked once more, so that a result arriving in the last step still counts.
        return done();
    }
    // Taps a key. The times lie slightly ahead of the host's clock, and at 120 frames a second the
    // press at 1 ms and the release at 20 ms fall in different frames. The 0.1 seconds run
    // afterwards cover both and let the screen react.
    void Press(KeyCode key) {
        const double t = host().hostTime();
        host().Key(t + 0.001, key, true);
        host().Key(t + 0.02, key, false);
        host().RunFor(0.1);
    }
    // Looked up by tag at each call, so it works just while the online list is the active scene. A
    // reference kept from it must not be used after the screen has changed.
    SelectOnlineProcess& process() {
        GameObject* o = GameObject::FindWithTag("SelectOnlineProcess");
        EXPECT_NE(o, nullptr);
        return *o->GetComponent<SelectOnlineProcess>();
    }
    // From the first row: each of the five fields typed in turn, the cursor left on the test row.
    void TypeAll(const std::string& password) {
        // In the order of the rows on screen. The port is asked from the running server, so SetUp
        // must have started it.
        const std::string values[5] = {"srv", "127.0.0.1", std::to_string(server_->port()), "player",
                                       password};
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE(k);
            Press(KeyCode::Return);
            HeadlessTextKeyboard& kb = host().headlessKeyboard();
            ASSERT_EQ(kb.status(), TextKeyboard::Status::Visible);
            // The password is the last row, and the one whose keyboard must hide its text.
            EXPECT_EQ(kb.masked(), k == 4);
            kb.SetText("");
            kb.Type(values[k]);
            kb.Submit();
            // Gives the screen a few frames to take the submitted text and close the keyboard
            // before the arrow key moves the cursor.
            host().RunFor(0.05);
            Press(KeyCode::DownArrow);
        }
    }

    ScratchFolder data_;
    ScratchFolder scratch_;
    const std::string server_root_ = scratch_ / "server";
    std::string saved_, savedConfig_;
    std::unique_ptr<SftpTestServer> server_;
    std::optional<HeadlessHost> host_;
    std::optional<TestSession> screens_;
};

// Escape with settings typed and not stored asks: NO drops them, YES keeps them as typed.
TEST_F(SelectOnlineTest, LeavingWithTypedSettingsAsksToKeepOrDropThem) {
    ASSERT_TRUE(host().LoadScene("SelectOnline").ok());
    host().RunFor(0.1);
    Press(KeyCode::Escape);  // nothing typed: straight back
    EXPECT_FALSE(host().dialogs().isOpen());
    ASSERT_TRUE(host().RunUntil([&] { return Active() == "SelectMode"; }, 5));

    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        ASSERT_TRUE(host().LoadScene("SelectOnline").ok());
        host().RunFor(0.1);
        TypeAll("secret");
        Press(KeyCode::Escape);
        ASSERT_TRUE(host().dialogs().isOpen());
        EXPECT_EQ(*host().dialogs().currentMessage(), Tr(SelectOnlineProcess::MSG_KEEP_SETTINGS));
        host().headlessDialogs().Answer(keep);
        ASSERT_TRUE(host().RunUntil([&] { return Active() == "SelectMode"; }, 5));
        const SftpServerSettings stored = SftpServerSettings::Load(host().preferences());
        EXPECT_EQ(stored.ServerName == "srv", keep) << stored.ServerName;
        EXPECT_EQ(stored.UserName == "player", keep);
        auto password = host().credentials().Load(SftpServerSettings::PASSWORD_KEY);
        EXPECT_EQ(password.ok() && password->has_value() && **password == "secret", keep);
    }
}

// The mouse on the rows: a click moves the cursor to a row, a click on the cursor's row types into
// it, the wheel moves the cursor round the rows.
TEST_F(SelectOnlineTest, ClicksAndTheWheelMoveTheCursorAndOpenTheRow) {
    SelectOnlineProcess& p = process();
    auto click = [&](int row) {
        const float y = p.rowTopY - p.rowPitch * static_cast<float>(row);
        host().Click(host().hostTime() + 0.01, host().WorldToScreen({-2.0f, y}));
        host().RunFor(0.1);
    };
    auto wheel = [&](float notches) {
        host().MouseWheel(host().hostTime() + 0.01, notches);
        host().RunFor(0.05);
    };
    using S = SelectOnlineProcess::SFTP_SETTING;
    ASSERT_EQ(p.SelectingSftp, static_cast<int>(S::SERVER_NAME));
    click(2);
    EXPECT_EQ(p.SelectingSftp, static_cast<int>(S::PORT));
    wheel(1);
    EXPECT_EQ(p.SelectingSftp, static_cast<int>(S::ADDRESS));
    wheel(2);  // up past the first row, round to the last
    EXPECT_EQ(p.SelectingSftp, static_cast<int>(S::START));
    EXPECT_FALSE(host().headlessKeyboard().isVisible());
    click(3);
    click(3);
    ASSERT_TRUE(host().headlessKeyboard().isVisible());
    host().headlessKeyboard().SetText("clicked");
    host().headlessKeyboard().Submit();
    host().RunFor(0.05);
    EXPECT_EQ(p.txtValues[3]->text, "clicked");
}

TEST_F(SelectOnlineTest, GoodTestStoresTheSettingsAndThePasswordOnlyAsACredential) {
    TypeAll("secret-pass");
    SelectOnlineProcess& p = process();
    ASSERT_EQ(p.SelectingSftp, static_cast<int>(SelectOnlineProcess::SFTP_SETTING::START));
    EXPECT_EQ(p.txtValues[4]->text, "●●●●●●●●●●●");
    EXPECT_EQ(p.txtValues[4]->text.find("secret"), std::string::npos);
    const std::string shots =
        std::getenv("KORVEX_SCREENSHOT_DIR") ? std::getenv("KORVEX_SCREENSHOT_DIR") : scratch_.path();
    ASSERT_TRUE(host().RenderToPng(shots + "/select_online.png").ok());

    Press(KeyCode::Return);
    ASSERT_TRUE(WaitFor([this] { return screens_->song().online; }));
    EXPECT_EQ(host().headlessDialogs().current(), nullptr);
    EXPECT_TRUE(screens_->song().online);
    EXPECT_EQ(screens_->song().serverName, "srv");
    const Preferences& prefs = host().preferences();
    const SftpServerSettings s = SftpServerSettings::Load(prefs);
    EXPECT_EQ(s.ServerName, "srv");
    EXPECT_EQ(s.Address, "127.0.0.1");
    EXPECT_EQ(s.Port, std::to_string(server_->port()));
    EXPECT_EQ(s.UserName, "player");
    EXPECT_FALSE(prefs.HasKey(SftpServerSettings::PASSWORD_KEY));
    for (const char* key : {"Sftp_ServerName", "Sftp_Address", "Sftp_Port", "Sftp_UserName"})
        EXPECT_NE(prefs.GetString(key), "secret-pass") << key;
    auto stored = host().credentials().Load(SftpServerSettings::PASSWORD_KEY);
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->value_or(""), "secret-pass");
    EXPECT_TRUE(host().RunUntil([&] { return Active() == "SelectMusic"; }, 5));
}

TEST_F(SelectOnlineTest, AServerThatDoesNotAnswerNeverHoldsTheFrame) {
    TypeAll("secret-pass");
    server_->Freeze();
    Press(KeyCode::Return);
    ASSERT_TRUE(process().testing());
    // Frames go on (the host's clock moves) while the test waits on the silent server.
    const auto t0 = std::chrono::steady_clock::now();
    const double h0 = host().hostTime();
    host().RunFor(1.0);
    EXPECT_NEAR(host().hostTime() - h0, 1.0, 1e-6);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 0.5);
    EXPECT_TRUE(process().testing());
    server_->Thaw();
    ASSERT_TRUE(WaitFor([this] { return screens_->song().online; }));
}

TEST_F(SelectOnlineTest, WrongPasswordShowsWhyAndStoresNothing) {
    TypeAll("bad-9Zq");
    EXPECT_EQ(process().txtValues[4]->text, "●●●●●●●");
    Press(KeyCode::Return);
    ASSERT_TRUE(WaitFor([&] { return host().headlessDialogs().current() != nullptr; }));
    EXPECT_EQ(host().headlessDialogs().current()->message.rfind(Tr(SftpServerSettings::CONNECT_FAILED), 0),
              0u);
    EXPECT_EQ(host().headlessDialogs().current()->message.find("bad-9Zq"), std::string::npos);
    EXPECT_FALSE(screens_->song().online);
    const SftpServerSettings s = SftpServerSettings::Load(host().preferences());
    EXPECT_EQ(s.ServerName, "");
    EXPECT_EQ(s.Address, "0.0.0.0");
    auto stored = host().credentials().Load(SftpServerSettings::PASSWORD_KEY);
    ASSERT_TRUE(stored.ok());
    EXPECT_FALSE(stored->has_value());
    host().headlessDialogs().Answer();
    host().RunFor(1);
    EXPECT_EQ(Active(), "SelectOnline");

    // Back asks about the untested settings; dropped, they leave nothing stored.
    Press(KeyCode::Escape);
    ASSERT_TRUE(host().dialogs().isOpen());
    host().headlessDialogs().Answer(false);
    EXPECT_TRUE(host().RunUntil([&] { return Active() == "SelectMode"; }, 5));
    EXPECT_EQ(SftpServerSettings::Load(host().preferences()).ServerName, "");
}

}  // namespace
}  // namespace korvex
