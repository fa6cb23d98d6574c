/*
 * Wraps the register-driven object, image and text routines as plain functions. The object
 * wrappers load the registers a routine reads, call it and put the old values back, so a caller's
 * own r13 survives. Showing, hiding and image changes skip a null object. Text needs
 * load_font_style first, because it fills one shared style block and the printing that follows
 * uses the style loaded last.
 */
#include "frontend/select/select_objects.h"

#include "content/table_image.h"
#include "frontend/records/record_text.h"
#include "frontend/widgets/widgets.h"
#include "runtime/coderef.h"
#include "runtime/registers.h"
#include "text/text.h"

namespace {
const TableName glob_images("GlobImageTable");
const TableName palettes("PaletteTable");
const Addr style_slot = game_block("select_text_style", sizeof(TextStyle));
}  // namespace

Addr glob_image(u32 n) { return table_record(glob_images.name(), n); }
Addr palette_entry(u32 n) { return table_record(palettes.name(), n); }

void show(Addr obj) {
    if (!obj) return;
    const u32 kept13 = R[13];
    R[13] = obj;
    show_object();
    R[13] = kept13;
}
void hide(Addr obj) {
    if (!obj) return;
    const u32 kept13 = R[13];
    R[13] = obj;
    hide_object();
    R[13] = kept13;
}
bool hidden(Addr obj) { return obj && (fx_int(obj_record(obj).y) & HIDDEN_BIT); }

void set_image(Addr obj, Addr image, u32 control) {
    if (!obj || !image) return;
    const u32 kept[3] = {R[0], R[1], R[13]};
    R[13] = obj;
    R[0] = image;
    R[1] = control;
    obj_set_image();
    R[0] = kept[0], R[1] = kept[1], R[13] = kept[2];
}

void set_image_and_palette(Addr obj, Addr image, u32 control) {
    if (!obj || !image) return;
    const Addr pal = mem_cref<ImageHeader>(image).palette;
    // An object's palette address lies 2 bytes past the start of the palette record, while 0 stays
    // 0 to mean none.
    obj_record(obj).palette = pal ? pal + 2 : 0;
    set_image(obj, image, control);
}

void delete_id(u32 id) {
    const u32 kept = R[0];
    R[0] = id;
    obj_delete_id();
    R[0] = kept;
}

void load_font_style(u32 font, s32 word_space, s32 x, s32 y, u32 palette, u32 glyph_id) {
    TextStyle& s = mem_ref<TextStyle>(style_slot);
    s.glyph_table = table_record("FontTableList", font) - 0x80;
    s.word_space = static_cast<s16>(word_space);
    s.char_gap = 0;
    s.x_origin = static_cast<s16>(x);
    s.y = static_cast<s16>(y);
    s.palette = palette_entry(palette);
    load_style(style_slot);
    // The glyph ID is set in text_state directly, so later prints keep it until another style load
    // replaces it.
    text_state.glyph_id = glyph_id;
}

void print_centred_text(const char* s) {
    compose(s);
    print_composed(Justify::centre);
}
