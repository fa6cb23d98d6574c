// On-demand head images: the pixels of the HeadViewTable views stay in
// "gHD.bin" and are loaded per view or per head. A view's header carries
// the state of its pixels: 0xFFFFFFFF while not loaded, index x 65536 while
// loaded (its pixels are then dynimg_pixels(index)).
#pragma once
#include <span>

#include "runtime/types.h"

// Where HeadViewTable lies in game memory and the bytes of its headers (18
// each); the u32 size of "gHD.bin" follows them. Bound with the table image,
// before dynimg_open.
extern Addr head_view_table;
extern u32 head_view_table_extent;
extern u32 head_view_count;  // set by dynimg_open

// Notes each view's file offset, marks every view not loaded and keeps
// "gHD.bin" open: 1, or 0 with nothing kept when the file is missing or no
// regular file (told on standard error). A file of another size than the
// table gives opens, told once.
int dynimg_open();
// Loads one view unless it is loaded already. View 0 is never loaded, and
// a view that does not lie wholly inside the file stays unloaded.
void dynimg_load(u32 index);
// A header address must be a HeadViewTable entry (fatal otherwise).
void dynimg_load_header(Addr header);
// Loads entries 1-16 of a HeadImageList (17 header addresses); never entry 0.
void dynimg_load_set16(Addr head_image_list);
void dynimg_unload(u32 index);
void dynimg_unload_header(Addr header);
void dynimg_unload_all();
// Closes the file, frees every buffer and marks every view not loaded.
void dynimg_close();

// The width x height pixels of a loaded view; empty when not loaded.
std::span<const u8> dynimg_pixels(u32 index);
