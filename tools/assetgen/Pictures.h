#pragma once
// The generated pictures: song backgrounds, the result screen's navigator, the default plate, the
// menus' backdrops and the title's emblem.
#include <string>

#include "platform/Image.h"

namespace korvex::assetgen {

korvex::Image LumenfallBackground();
korvex::Image VesperineBackground();

// Result-screen character pictures, in the order of the result screen's picture table:
// 0 calm, 1 calm with a wave, 2 happy (eyes closed), 3 delighted, 4 sad.
constexpr int kCharacterPictures = 5;
korvex::Image CharacterPicture(int index);

korvex::Image DefaultNamePlate();

// The menus' pictures (ui/): the backdrop of every menu screen and the title's sky, 480 x 768
// (12 x 19.2 units); the title emblem's outer ring and the spark that runs round its circle.
korvex::Image MenuBackdrop();
korvex::Image TitleBackdrop();
korvex::Image TitleRingOuter();
korvex::Image TitleSpark();

// The program's icon, `size` pixels square.
korvex::Image AppIcon(int size);
// The icon sizes written to icon/korvex-<size>.png, as the installed desktop entry offers them.
constexpr int kAppIconSizes[] = {64, 256};

// Writes every picture under `assetDir`.
bool WritePictures(const std::string& assetDir, std::string& error);

}  // namespace korvex::assetgen
