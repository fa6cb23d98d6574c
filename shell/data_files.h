// The game's bulk data: the Glob block, the sound samples, the player-frame
// files and the court image, and the one-time conversion of the palette
// table into the display's pixel format.
#pragma once
#include <cstdint>
#include <cstdio>

#include "codec/bitmap.h"
#include "content/image_headers.h"
#include "shell/data_store.h"
#include "runtime/types.h"


// The byte size of "SND.bin", bound from the table image with glob_size.
extern u32 snd_size;

// Non-zero when the match is played on the roof-top court. A game setting
// the front end writes; declared here because the court loader reads it.
extern u32& rooftop_court;

// The court image in 8 bits per pixel, and the rooftop_court value it was
// loaded for (-2: none yet).
extern Bitmap court_bitmap;
extern s32 court_loaded;

// 1 = loaded; 0 = failed, with error_text set unless the session is to
// report the graphics message. A failure leaves no block allocated.
int data_load_all();
void data_free_all();

// The loaders data_load_all runs, in this order (the samples only while
// sound output is ready); each answers as data_load_all does but frees
// nothing.
// The Glob block: "Glob.SLZ" decoded, else "Glob.bin" (of glob_size bytes).
int glob_load();
// "SND.bin" into snd_data: zeros when the file is missing, nothing when it
// is not of snd_size bytes.
void sound_samples_load();
// The two player-frame files, every chunk checked and noted in its record.
int player_frames_load();

// Converts every palette of the table at palette_table (flag word, palettes,
// end word) to display colours, once: a converted table has flag 0.
void palette_block_convert(Addr palette_table);

// The largest .p8b file read: 64 MiB, far past the court and splash
// pictures (a 4096x4096 picture at 24 bits is 48 MiB). The size word would
// allow 4 GiB, which a damaged or sparse file would have read whole.
inline constexpr std::uint64_t P8B_FILE_MAX = 64u << 20;
// Reads the .p8b picture of data file name with reader (image_read or
// image_read_16bit); what kept it from loading is told on standard error
// (a missing file only when the picture is needed).
void p8b_load(const char* name, Bitmap& bm, void (*reader)(std::FILE*, Bitmap&), bool needed);

// Loads the court that rooftop_court asks for, unless it is loaded already.
// 1 when the court image is present; 0 sets error_text and quit_game.
int court_image_load();
