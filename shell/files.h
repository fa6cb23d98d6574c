// Whole-file and line helpers on buffered binary file streams.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

// Bytes of an open file; the file position is left where it was. -1 when
// the file cannot be measured.
long file_size(std::FILE* f);

struct FileBlock {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::uint32_t size = 0;
};
// Reads a whole file into a new buffer of the block (the old one is freed)
// and returns it. Null when the buffer cannot be had or the file cannot be
// read whole (the block is then empty); when the file cannot be opened the
// block keeps its old buffer, which is returned.
std::uint8_t* file_load_whole(const char* name, FileBlock& block);
// Creates the file with the block's bytes: 1, or 0 when it cannot be
// created or written whole.
int file_save_whole(const char* name, const FileBlock& block);

// Lines starting with this character are skipped by file_read_line.
extern char file_comment_char;
// One line into buf (n >= 1 bytes), carriage returns dropped, comment lines
// skipped; a longer line keeps its first n - 1 characters and the rest is
// consumed. The length, or -1 at the end of the file.
int file_read_line(std::FILE* f, char* buf, int n);

// Writes the inputs one after another into a new output file, up to the
// first empty name. The number of inputs that could not be read and
// appended, or 1 when the output cannot be created.
int file_join(const char* output, std::span<const std::string> inputs);

// A to Z become a to z in place.
void str_lower(char* s);
// 1-based position of c's first occurrence in s, 0 when absent.
int str_find_char(char c, const char* s);
