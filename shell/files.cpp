/*
 * Reads, writes and joins files through C streams, with two small string helpers. Whole files pass
 * through a FileBlock, which owns the buffer, and file_join builds on file_load_whole. Streams are
 * opened in binary mode, so line ends arrive untranslated and file_read_line deals with carriage
 * returns itself.
 */
#include "shell/files.h"

#include <cstring>
#include <new>
#include <vector>

char file_comment_char = '#';

long file_size(std::FILE* f) {
    const long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(f);
    std::fseek(f, here, SEEK_SET);
    return size;
}

std::uint8_t* file_load_whole(const char* name, FileBlock& block) {
    std::FILE* f = std::fopen(name, "rb");
    // Returns before the reset below, so a non-null result from a reused block may be its earlier
    // contents.
    if (!f) return block.bytes.get();
    const long size = file_size(f);
    block.bytes.reset();
    block.size = 0;
    if (size >= 0 && static_cast<unsigned long>(size) <= UINT32_MAX) {
        // One byte more than needed, so that an empty file gets a buffer too.
        std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[size + 1]);
        if (bytes && std::fread(bytes.get(), 1, static_cast<std::size_t>(size), f) ==
                         static_cast<std::size_t>(size)) {
            block.bytes = std::move(bytes);
            block.size = static_cast<std::uint32_t>(size);
        }
    }
    std::fclose(f);
    return block.bytes.get();
}

int file_save_whole(const char* name, const FileBlock& block) {
    std::FILE* f = std::fopen(name, "wb");
    if (!f) return 0;
    const bool written = block.size == 0 || std::fwrite(block.bytes.get(), 1, block.size, f) == block.size;
    // fclose comes first in the condition so that the file is closed even after a short write; its
    // own failure counts too, as buffered bytes may be written only then.
    return std::fclose(f) == 0 && written ? 1 : 0;
}

// An empty line gives 0, unlike the -1 at the end, and a last line without a newline is still
// returned. With n = 4, "abcdef" leaves "abc" and gives 3.
int file_read_line(std::FILE* f, char* buf, int n) {
    auto next = [f] {
        int c = std::fgetc(f);
        if (c == '\r') c = std::fgetc(f);  // one carriage return dropped
        return c;
    };
    int c;
    for (;;) {
        c = next();
        if (c == EOF) return -1;
        // The newline test keeps an empty line from being taken for a comment if the comment
        // character is itself a newline.
        if (c != file_comment_char || c == '\n') break;
        while (c != '\n' && c != EOF) c = std::fgetc(f);
    }
    int len = 0;
    while (c != '\n' && c != EOF) {
        if (len < n - 1) buf[len++] = static_cast<char>(c);
        c = next();
    }
    if (n > 0) buf[len] = 0;
    return len;
}

int file_join(const char* output, std::span<const std::string> inputs) {
    std::FILE* out = std::fopen(output, "wb");
    if (!out) return 1;
    int failures = 0;
    for (const std::string& name : inputs) {
        if (name.empty()) break;
        // A fresh block for each input makes a file that cannot be opened return null, not the
        // previous input's bytes.
        FileBlock block;
        if (!file_load_whole(name.c_str(), block) ||
            (block.size && std::fwrite(block.bytes.get(), 1, block.size, out) != block.size))
            ++failures;
    }
    if (std::fclose(out) != 0 && failures == 0) failures = 1;
    return failures;
}

void str_lower(char* s) {
    for (; *s; ++s)
        if (*s >= 'A' && *s <= 'Z') *s = static_cast<char>(*s - 'A' + 'a');
}

int str_find_char(char c, const char* s) {
    const char* p = std::strchr(s, c);
    // strchr also finds the terminator, so a zero c is ruled out to give 0.
    return p && c ? static_cast<int>(p - s) + 1 : 0;
}
