#pragma once
// The profile display of the screens that show the player (its object is tagged "Profile"): name,
// title, level line and name plate from stored preferences, and after a saved play the experience
// gained or the levels reached. The experience arithmetic is PlayerProfile's; this shows it.
#include <memory>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "scoring/PlayerProfile.h"

namespace korvex {

class SpriteRenderer;
class TextLabel;
class Texture;

class ProfileManager : public Component {
  public:
    static constexpr std::string_view TAG = "Profile";
    // Every plate is shown at this size (world units), whatever its picture's size.
    static constexpr float PLATE_WIDTH = 5.2f;
    static constexpr float PLATE_HEIGHT = 1.0f;
    // Where the name and the title start, from the plate's centre: right of the emblem the plate
    // carries at its left end; they end 0.3 in from its right edge.
    static constexpr float NAME_LEFT = -PLATE_WIDTH / 2 + 1.05f;
    static constexpr float NAME_WIDTH = PLATE_WIDTH / 2 - 0.3f - NAME_LEFT;

    // Defaults for a fresh profile, then SetProfile: done when the display wakes, so that a play
    // saved in the same turn finds the profile keys and its LevelCheck comes after.
    void Awake() override;

    // Name, title, level line and plate from stored preferences.
    void SetProfile();
    // After a saved play: the level-up message when the play reached a level, else the level
    // line with the gain. `check` is what PlayerProfile::GrantExperience stored.
    void LevelCheck(const PlayerProfile::LevelCheck& check);
    // Shows the picture at `path` on the plate; false (the plate unchanged) when it cannot be read.
    bool LoadImage(const std::string& path);

    // "<FolderPath>/player/plate.jpg", else ".png" when only that exists; "" when neither does.
    static std::string PlatePath(const std::string& folderPath);

    // Set by the screen's design.
    TextLabel* txtProfile_Name = nullptr;
    TextLabel* txtProfile_Title = nullptr;
    TextLabel* txtProfile_Level = nullptr;
    TextLabel* txtLvUP = nullptr;
    SpriteRenderer* srNamePlate = nullptr;
    std::shared_ptr<Texture> spDebutNamePlate;

    std::string PlayerName;
    std::string PlayerTitle;
    int PlayerLevel = PlayerProfile::DEFAULT_LEVEL;

  private:
    void ShowDefaultPlate();
};

}  // namespace korvex
