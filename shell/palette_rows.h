// Rows of 8-bit colour indices turned into 16-bit pixels through a
// 256-colour palette: the inner loop of every 8-bit sprite and of the
// court. Where the processor has 64-byte byte permutes, 64 pixels go
// through the palette per step; elsewhere eight at a time in registers.
#pragma once
#include "runtime/types.h"

class PaletteRows {
public:
    // Reads the palette once (none: the object must not be used); the
    // object serves one picture.
    explicit PaletteRows(const u16* palette);

    // n pixels from s into d; index 0 leaves d as it is.
    void paint(u16* d, const u8* s, int n) const;
    // n pixels from s into d, index 0 included.
    void copy(u16* d, const u8* s, int n) const;

    // For tests: false runs the portable loops even where the wide ones
    // would be taken. Applies to objects made afterwards.
    static void allow_wide(bool allowed);
    static bool wide_available();

private:
    const u16* palette_;
    bool wide_;
    // The palette's low and high bytes, for the wide path.
    alignas(64) u8 low_[256];
    alignas(64) u8 high_[256];
};
