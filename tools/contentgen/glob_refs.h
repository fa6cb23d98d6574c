// Tables of references to GlobImageTable records, as many screens' lists
// are: word-aligned, one record a reference, a 0 word for an empty entry
// (record 0) and, when asked, after the last.
#pragma once
#include <string>
#include <vector>

#include "tools/contentgen/image_builder.h"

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

// first, first + 1, ... (count numbers).
inline std::vector<int> record_run(int first, int count) {
    std::vector<int> v;
    for (int k = 0; k < count; ++k) v.push_back(first + k);
    return v;
}
