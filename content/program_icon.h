// The program's icon, made by the content generator into GameData: a PNG
// at each size of the desktop's icon theme, and the BMP the game's window
// shows.
#pragma once

#include <string>

inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};
inline constexpr int kWindowIconSize = 64;
// Relative to GameData.
inline constexpr const char* kWindowIconName = "Icons/skybrawl.bmp";
inline std::string icon_png_name(int size) { return "Icons/skybrawl-" + std::to_string(size) + ".png"; }
