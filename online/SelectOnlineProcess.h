#pragma once
// The online list: the server's name, address, port, user name and password, each typed on the
// on-screen keyboard, and the connection test. Only a test that succeeded stores the settings
// (the password in the credential storage alone) and goes on to song select in online mode; a
// failed one shows why and stores nothing. The password is shown as one "●" per character.
#include <array>
#include <future>
#include <string>

#include "core/Messages.h"
#include "input/ListPointer.h"
#include "online/SftpServerSettings.h"
#include "platform/Component.h"
#include "platform/Result.h"
#include "ui/SceneObject.h"

namespace korvex {

class Fade;
class GameObject;
class TextLabel;
struct ScreenContext;

class SelectOnlineProcess : public Component {
  public:
    enum class SFTP_SETTING { SERVER_NAME = 1, ADDRESS, PORT, USERNAME, PASS, START, MAX };

    static constexpr const char* MASK = "●";
    static constexpr Msg TXT_EXPLANATORY = Msg::ONLINE_EXPLANATORY;
    // Leaving with settings typed but not stored: keep them (stored as typed) or drop them.
    static constexpr Msg MSG_KEEP_SETTINGS = Msg::ONLINE_KEEP_SETTINGS;

    void Start() override;
    void Update() override;

    // One MASK per UTF-8 character of `text`.
    static std::string Masked(const std::string& text);

    int SelectingSftp = static_cast<int>(SFTP_SETTING::SERVER_NAME);
    std::array<TextLabel*, 5> txtValues{};  // SERVER_NAME .. PASS
    GameObject* objCursor = nullptr;
    float rowTopY = 0;
    float rowPitch = 1;
    float rowHalfWidth = 4.7f;  // the rows' plates, where the mouse clicks them
    Fade* scrFade = nullptr;
    // Set by the screen's design: the song choice that a start puts in online mode.
    ScreenContext* context = nullptr;
    SceneObject sceneMusic{"SelectMusic"};
    SceneObject sceneMode{"SelectMode"};

    bool FadeNow = false;
    const std::string& password() const { return SftpPassword; }
    // A connection test is running.
    bool testing() const { return test_.valid(); }

  private:
    void Edit();
    void FinishKeyboard();
    void RunConnectionTest();
    void FinishConnectionTest();
    void Layout();
    bool Released(int sensor) const;
    // The settings as the rows show them; whether they (or a password) differ from what is stored.
    SftpServerSettings Shown() const;
    bool Typed() const;
    void Leave();

    std::string SftpPassword;  // what the player typed; never shown, never stored as a preference
    bool keyboardOpen = false;
    // The connection test runs on a worker with its own client, so the frame never waits on the
    // network; the frame takes its answer and stores what worked.
    std::future<Status> test_;
    SftpServerSettings tested_;
    std::array<GameObject*, 8> sensors_{};
    // The mouse on the rows: a click on a row moves the cursor there, on the cursor's row confirms
    // it; the wheel moves the cursor.
    ListPointer pointer_;
};

}  // namespace korvex
