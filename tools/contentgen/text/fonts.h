// The fonts: the glyph pictures of FontGlyphTable, the eleven FontTables of
// FontTableList, LetterGlyphTable, CharacterMap and the text palettes.
#pragma once
#include <string>
#include <vector>

#include "tools/contentgen/gen.h"
#include "tools/contentgen/glob_plan.h"

// Fills the FontGlyphTable records of recs (glyph_numbers, in record
// order) and defines the text palettes.
void build_font_glyphs(Gen& g, std::vector<GlobRecord>& recs, const std::vector<int>& glyph_numbers);
// Lays out FontTableList, LetterGlyphTable and CharacterMap, and adds the
// fonts' specimen pages to the contact sheet.
void build_font_tables(Gen& g);

inline constexpr int FONT_COUNT = 11;

// The GlobImageTable record of font f's glyph for c (after build_font_glyphs).
int font_glyph_record(int font, char c);
// Its width: how far the printer moves the cursor after it.
int font_glyph_width(int font, char c);

// Refuses (throws) a text that a font cannot print whole: every character
// but blanks, control bytes and word pictures needs its glyph.
void require_glyphs(int font, const std::string& text, const std::string& where);

// A TextStyle in its 20-byte slot (TextStyleEntry): font n's glyph table,
// spacing, origin, PaletteTable entry (-1 none) and line-start routine.
void put_text_style(ImageBuilder& img, int font, int word_space, int gap, int x, int y, int palette,
                    const char* routine = nullptr);

// A table holding one text style (put_text_style), word-aligned.
void text_style_table(ImageBuilder& img, const std::string& name, int font, int word_space, int gap, int x, int y, int palette,
                      const char* routine = nullptr);
// A table holding one text that font prints, ended by its 0.
void text_table(ImageBuilder& img, const std::string& name, const std::string& s, int font);
