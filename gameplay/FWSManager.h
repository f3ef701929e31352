#pragma once
// The start-offset editor shown while a song is paused: the chart's first, wait and seek values
// for the current song, each typed through the text keyboard (touch its caption), stored (and
// taken into the song choice, so a restart plays with it), and
// copied to the clipboard as chart header lines. It lives under the pause overlay, so it shows
// and hides with it.
#include <array>
#include <string>
#include <string_view>

#include "core/Messages.h"
#include "platform/Component.h"

namespace korvex {

class GameObject;
class Scene;
class TextLabel;
struct SongChoice;

class FWSManager : public Component {
  public:
    enum class TYPE { FIRST = 0, WAIT = 1, SEEK = 2, MAX = 3 };
    static constexpr int TYPE_MAX = static_cast<int>(TYPE::MAX);
    static constexpr std::string_view maidata_first = "maidata_first";
    static constexpr std::string_view maidata_wait = "maidata_wait";
    static constexpr std::string_view maidata_seek = "maidata_seek";
    static constexpr std::array<std::string_view, TYPE_MAX> KEYS = {maidata_first, maidata_wait,
                                                                    maidata_seek};
    static constexpr std::array<const char*, TYPE_MAX> CAPTION_TAGS = {"FWS_First", "FWS_Wait", "FWS_Seek"};
    static constexpr const char* COPY_TAG = "FWS_Copy";
    static constexpr Msg COPIED = Msg::OFFSET_COPIED;

    FWSManager() = default;
    FWSManager(const FWSManager&) = delete;

    // The editor's design under `parent` (the pause overlay): captions, values and the copy
    // button, all in the top text layer, in field coordinates around `at`.
    static FWSManager* Build(Scene& scene, GameObject* parent, float x, float y);

    void Awake() override;
    void Start() override;
    void Update() override;

    // The header lines the copy button puts on the clipboard, from the labels as shown.
    std::string HeaderText() const;

    float First = 0;
    float Wait = 0;
    float Seek = 0;
    // The song being played, whose offsets a restart plays with; without one the stored
    // offsets are shown and edited alone.
    SongChoice* song = nullptr;

    // ---- The design fills these ----
    std::array<GameObject*, TYPE_MAX> txtFWS{};  // captions, each a touch target
    TextLabel* txtFirst = nullptr;
    TextLabel* txtWait = nullptr;
    TextLabel* txtSeek = nullptr;
    GameObject* objCopy = nullptr;

    bool tsKeyboard = false;  // the keyboard is open for OpenType
    TYPE OpenType = TYPE::FIRST;

  private:
    TextLabel* ValueLabel(TYPE type) const;
    float& Value(TYPE type);
};

}  // namespace korvex
