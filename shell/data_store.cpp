/*
 * Storage for the shell's bulk data, all empty at start.
 */
#include "shell/data_store.h"

std::vector<u8> glob_data;
u32 glob_size = 0;
std::vector<u8> snd_data;
std::vector<u8> frame_chunks;
std::vector<FrameRecord> frame_records;
