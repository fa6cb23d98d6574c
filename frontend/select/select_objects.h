// Small pieces every select screen and the game flow build with: pictures
// by their GlobImageTable number, objects with the flags and palette a
// screen asks for, the hidden bit, image changes and texts in a font named
// by number. Plain C++ over the register-file routines; each keeps r13.
// Objects are make_object's (runtime/objects.h).
#pragma once
#include "content/table_image.h"
#include "runtime/objects.h"

Addr glob_image(u32 n);       // GlobImageTable record n
Addr palette_entry(u32 n);    // PaletteTable entry n
inline constexpr u32 PHOTO_FRAME = 2304, LOGO_FRAME = 2657;  // GlobImageTable: frames round a photo, a logo

// The teams' and players' tables that the select screens, the attract
// pages, create player and the statistics pages all show.
inline const TableName team_names("TeamNameTable");
inline const TableName team_logos("TeamLogoList");
inline const TableName lineup_portraits("LineupPortraitTable");
inline const TableName lineup_plates("LineupTable");
inline const TableName hidden_plates("HiddenNamePlateList");
inline const TableName stat_headers("StatHeaderImageList");
inline const TableName nickname_words("NicknameWordList");

// Shown and hidden by the hidden bit of the shared widgets' show_object
// and hide_object.
void show(Addr obj);
void hide(Addr obj);
bool hidden(Addr obj);

// obj_set_image on obj with the control bits (bits 0-5 kept from them).
void set_image(Addr obj, Addr image, u32 control);
// obj_set_image with the image's own palette put on the object first.
void set_image_and_palette(Addr obj, Addr image, u32 control);

void delete_id(u32 id);  // every object of exactly that ID

// Loads a style of font f (0-10) with word space, origin, palette entry
// and glyph object ID; the character gap is 0.
void load_font_style(u32 font, s32 word_space, s32 x, s32 y, u32 palette, u32 glyph_id);
// Prints s (up to 79 bytes) centred on the style's x origin.
void print_centred_text(const char* s);
