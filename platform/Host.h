#pragma once
// The process-wide host: the one global. It owns the engine and the platform services. The desktop
// host and the headless host derive from it; making one makes it current, destroying it clears it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
class SftpClient;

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

    // Pictures and the movie player, through the loaders the host was given (MediaServices); a host
    // without them reports every picture as missing and makes no movie player.
    virtual Result<Image> LoadPicture(std::string_view url);
    virtual std::unique_ptr<VideoPlayer> CreateVideoPlayer();
    // A new, unconnected SFTP client for the online mode (the libssh one on every host: tests
    // reach a real server on loopback). Each user (the song list, a ranking upload) makes its own.
    virtual std::unique_ptr<SftpClient> CreateSftpClient();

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

    // The decoders a host hands its game: both hosts pass the media layer's (platform/media/).
    struct MediaServices {
        Result<Image> (*loadPicture)(std::string_view url) = nullptr;
        std::unique_ptr<VideoPlayer> (*createVideoPlayer)() = nullptr;
    };

    // Running the loop, the same call on either host. RunFor: the headless host runs `seconds` of
    // its simulated clock; the desktop host runs real frames until it quits or its window closes,
    // or for `seconds` of real time when that is not negative. RunUntil: turns until `done` holds
    // (checked before each turn), at most `seconds` of host time; false when it gave up or the
    // window closed first.
    virtual void RunFor(double seconds) = 0;
    virtual bool RunUntil(const std::function<bool()>& done, double seconds) = 0;
    // The current frame as a PNG file.
    virtual Status SaveScreenshot(const std::string& path) = 0;
    // Recording a play (korvex render): the frame as a screenshot would show it now, and an offline
    // mix of every sound from now on (interleaved stereo floats at `rate`, handed over piece by
    // piece). A host that plays to a real device or draws to a window refuses them.
    virtual Result<Image> CaptureFrame();
    virtual Status StartSoundCapture(int rate);
    virtual std::vector<float> TakeCapturedSound();
    // A scripted touch at a host time, at a field position: it arrives with the first turn whose
    // host time has reached `hostTime`, at that time and, when given, at `gameTime` on the game
    // clock (EventTime). False when the host takes none.
    enum class TouchAction { Down, Move, Up };
    virtual bool ScriptTouch(double hostTime, TouchAction action, int fingerId, Vector2 field,
                             double gameTime = EventTime::UNKNOWN);
    // A replay's inputs, for a host with a simulated clock: before each turn it asks `next` for
    // the host time of the next input (none while nothing is in sight), ends the turn there when
    // that falls inside it, as for a scripted touch, and then calls `deliver` with the turn's end
    // time, which hands every input due by then to Input::Replay. Asked turn by turn, the replay
    // reads the game clock as the last turn left it. An empty feed ends it. False on a host that
    // takes none (the window): the replay then feeds the frames itself.
    struct ReplayFeed {
        std::function<std::optional<double>()> next;
        std::function<void(double hostTime)> deliver;
    };
    virtual bool SetReplayFeed(ReplayFeed feed);

    // Files dropped onto the window: the host hands each path to the handler on the frame thread,
    // between frames. DropFile is that hand-over (a host's event pump, or a test); false when no
    // handler is set.
    using FileDropHandler = std::function<void(const std::string& path)>;
    void SetFileDropHandler(FileDropHandler handler) { fileDrop_ = std::move(handler); }
    bool DropFile(const std::string& path);

  protected:
    Host();
    explicit Host(MediaServices media);

  private:
    Host* previous_;
    MediaServices media_;
    Engine engine_;
    bool quitRequested_ = false;
    FileDropHandler fileDrop_;
};

}  // namespace korvex
