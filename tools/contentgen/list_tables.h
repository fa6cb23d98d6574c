// Tables of one word per record, word-aligned: references to GlobImageTable
// records (as many screens' lists are), SoundCallTable references, or
// plain numbers.
#pragma once
#include <string>
#include <vector>

#include "tools/contentgen/image_builder.h"

// A 0 word for an empty entry (record 0) and, when asked, after the last.
inline void glob_ref_table(ImageBuilder& img, const std::string& name, const std::vector<int>& records,
                           bool end_mark = false) {
    img.align(4);
    img.begin_table(name);
    for (int n : records) {
        img.add_record(name, img.here());
        if (n) img.put_record_ref("GlobImageTable", static_cast<u32>(n));
        else img.put_u32(0);
    }
    if (end_mark) img.put_u32(0);
    img.end_table(name);
}

inline void sound_ref_table(ImageBuilder& img, const std::string& name, const std::vector<int>& calls) {
    img.align(4);
    img.begin_table(name);
    for (int n : calls) {
        img.add_record(name, img.here());
        img.put_record_ref("SoundCallTable", static_cast<u32>(n));
    }
    img.end_table(name);
}

inline void word_table(ImageBuilder& img, const std::string& name, const std::vector<s32>& values) {
    img.align(4);
    img.begin_table(name);
    for (s32 v : values) {
        img.add_record(name, img.here());
        img.put_u32(static_cast<u32>(v));
    }
    img.end_table(name);
}

// first, first + 1, ... (count numbers).
inline std::vector<int> record_run(int first, int count) {
    std::vector<int> v;
    for (int k = 0; k < count; ++k) v.push_back(first + k);
    return v;
}
