/*
 * Puts the player's name, title, level line and plate picture on components that the screen hands
 * over, where a null one is skipped. Awake has the profile defaults stored before SetProfile reads
 * them back and draws. LevelCheck comes after that and overwrites the level line, or shows the
 * level-up message instead. The plate is the picture found in the player folder, or the default
 * texture when none can be loaded.
 */
#include "profile/ProfileManager.h"

#include "core/Define.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "platform/Texture.h"
#include "scoring/PlayerLevel.h"

namespace korvex {

namespace {
constexpr Color kGold{1, 235 / 255.0f, 4 / 255.0f, 1};
}  // namespace

void ProfileManager::Awake() {
    for (TextLabel* label : {txtProfile_Name, txtProfile_Title, txtProfile_Level, txtLvUP})
        if (label) label->SetSortingLayerName("TopText");
    // The name and the title fit between the plate's emblem and its right edge.
    for (TextLabel* label : {txtProfile_Name, txtProfile_Title})
        if (label) label->maxWidth = NAME_WIDTH;
    Preferences& prefs = Host::Current().preferences();
    PlayerProfile::EnsureDefaults(prefs);
    const PlayerProfile p = PlayerProfile::Read(prefs);
    PlayerName = p.Name;
    PlayerTitle = p.Title;
    PlayerLevel = p.Level;
    if (txtLvUP) txtLvUP->enabled = false;
    SetProfile();
}

void ProfileManager::SetProfile() {
    const PlayerProfile p = PlayerProfile::Read(Host::Current().preferences());
    if (txtProfile_Name) txtProfile_Name->text = p.Name;
    if (txtProfile_Title) txtProfile_Title->text = p.Title;
    // PlayerLevel before the :: is the scoring class, not the int member of the same name: C++
    // skips variables when it looks up a name there.
    if (txtProfile_Level) txtProfile_Level->text = PlayerLevel::LevelLine(p.Level, p.Exp, p.NecessaryExp);
    const std::string plate = PlatePath(Define::FolderPath());
    if (plate.empty() || !LoadImage(plate)) ShowDefaultPlate();
}

void ProfileManager::LevelCheck(const PlayerProfile::LevelCheck& check) {
    // Hides the message of an earlier call, so that a play that reaches no level does not leave it
    // showing.
    if (txtLvUP) txtLvUP->enabled = false;
    if (check.LevelsGained() > 0) {
        if (txtProfile_Level) txtProfile_Level->text = std::to_string(check.level);
        if (txtLvUP) {
            txtLvUP->text = PlayerLevel::LevelUpText(check.LevelsGained());
            txtLvUP->color = kGold;
            txtLvUP->SetSortingLayerName("TopText");
            txtLvUP->enabled = true;
        }
        // The experience step has stored the level already; this keeps the store and the
        // display in step should a caller hand a level that was not stored.
        Preferences& prefs = Host::Current().preferences();
        // Only ever raises the stored level: with check.level 5, a stored 4 becomes 5 and a stored
        // 7 stays.
        if (prefs.GetInt(PlayerProfile::prof_Level, PlayerProfile::DEFAULT_LEVEL) < check.level)
            prefs.SetInt(PlayerProfile::prof_Level, check.level);
        PlayerLevel = check.level;
        return;
    }
    if (txtProfile_Level)
        txtProfile_Level->text =
            PlayerLevel::LevelLine(check.level, check.exp, check.gain, check.necessaryExp);
}

std::string ProfileManager::PlatePath(const std::string& folderPath) {
    // The .jpg wins when both files exist.
    const std::string base = folderPath + "/player/plate";
    if (Files::Exists(base + ".jpg")) return base + ".jpg";
    if (Files::Exists(base + ".png")) return base + ".png";
    return {};
}

bool ProfileManager::LoadImage(const std::string& path) {
    if (!srNamePlate) return false;
    auto picture = Host::Current().LoadPicture("file://" + path);
    // The scale below divides by both sizes, so neither may be zero.
    if (!picture || picture->width <= 0 || picture->height <= 0) return false;
    // Read now, because the picture is moved into the texture on the next line.
    const float w = static_cast<float>(picture->width), h = static_cast<float>(picture->height);
    srNamePlate->texture = Texture::Create(std::move(*picture));
    srNamePlate->drawMode = SpriteRenderer::DrawMode::Simple;
    // A picture of 1040 x 200 pixels is 10.4 x 2 units, and the scale of 0.5 on both axes brings
    // it to 5.2 x 1.
    srNamePlate->pixelsPerUnit = 100.0f;
    // Drawn at 100 pixels per unit, scaled so every plate covers the same box.
    srNamePlate->transform().SetLocalScale({PLATE_WIDTH * 100.0f / w, PLATE_HEIGHT * 100.0f / h, 1});
    srNamePlate->color = Color{0.75f, 0.75f, 0.75f, 1};
    srNamePlate->enabled = true;
    return true;
}

void ProfileManager::ShowDefaultPlate() {
    if (!srNamePlate) return;
    srNamePlate->texture = spDebutNamePlate;
    // Without a default texture the renderer is switched off, which also hides a picture shown
    // before.
    srNamePlate->enabled = static_cast<bool>(spDebutNamePlate);
    if (spDebutNamePlate && spDebutNamePlate->width() > 0 && spDebutNamePlate->height() > 0) {
        srNamePlate->pixelsPerUnit = 100.0f;
        srNamePlate->transform().SetLocalScale(
            {PLATE_WIDTH * 100.0f / static_cast<float>(spDebutNamePlate->width()),
             PLATE_HEIGHT * 100.0f / static_cast<float>(spDebutNamePlate->height()), 1});
    }
    srNamePlate->color = Color{0.5f, 0.5f, 0.5f, 0.65f};
}

}  // namespace korvex
