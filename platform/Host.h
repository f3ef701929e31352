#pragma once
// The process-wide host: the one global. It owns the engine and the platform services. The desktop
// host and the headless host derive from it; making one makes it current, destroying it clears it.
#include <memory>
#include <string>
#include <string_view>

#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Result.h"

namespace korvex {

class AudioSystem;
class Preferences;
class Credentials;
class Clipboard;
class Random;
class Dialogs;
class TextKeyboard;
class VideoPlayer;

class Host {
  public:
    // The current host; calling it with none is a programming error (aborts with a message).
    static Host& Current();
    static bool HasCurrent();

    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    virtual ~Host();

    Engine& engine() { return engine_; }
    Time& time() { return engine_.time(); }
    Input& input() { return engine_.input(); }
    SceneManager& scenes() { return engine_.scenes(); }
    Physics2D& physics() { return engine_.physics(); }

    virtual AudioSystem& audio() = 0;
    virtual Preferences& preferences() = 0;
    virtual Credentials& credentials() = 0;
    virtual Clipboard& clipboard() = 0;
    virtual Random& random() = 0;
    virtual Dialogs& dialogs() = 0;
    virtual TextKeyboard& keyboard() = 0;

    // Pictures and the movie player: the media backend's (platform/Pictures.h, platform/Video.h)
    // unless a host replaces them.
    virtual Result<Image> LoadPicture(std::string_view url);
    virtual std::unique_ptr<VideoPlayer> CreateVideoPlayer();

    // The window (or the headless host's frame) in pixels.
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;

    // Asks the host to end its loop after this turn.
    virtual void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Platform facts the game shows or checks: the system's version name (e.g. "Linux 6.1.0"), and
    // runtime permissions, which the desktop always grants.
    virtual std::string operatingSystem() const;
    virtual bool HasUserAuthorizedPermission(std::string_view permission) const;
    virtual void RequestUserPermission(std::string_view permission);

  protected:
    Host();

  private:
    Host* previous_;
    Engine engine_;
    bool quitRequested_ = false;
};

}  // namespace korvex
