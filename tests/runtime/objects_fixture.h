// A fresh game with empty object lists, and a small block of test images.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "runtime/game_globals.h"
#include "runtime/objects.h"
#include "runtime/registers.h"
#include "runtime/scheduler.h"

struct ObjectsFixture : ::testing::Test {
    // Room for test records (headers, palettes, layouts) in game memory.
    static Addr scratch() {
        static const Addr block = game_block("objects_test_scratch", 4096);
        return block;
    }
    Addr next_free = 0;

    void SetUp() override {
        game_ram_clear();
        persistent_region_clear();
        obj_init();
        proc_pool_init();
        next_free = scratch();
    }
    Addr reserve(u32 bytes) {
        Addr a = next_free;
        next_free += bytes;
        return a;
    }
    Addr image(u16 w, u16 h, s16 ax, s16 ay, u16 control = 0, u32 palette = 0, u32 pixels = 0x80001000) {
        Addr a = reserve(sizeof(ImageHeader));
        mem_ref<ImageHeader>(a) = ImageHeader{{w, h, ax, ay, pixels, control}, palette};
        return a;
    }
    // obj_create with the anchor at integer (x, y).
    Addr create(s32 x, s32 y, s32 depth, u32 id, Addr header, u32 flags = 0xA002) {
        R[0] = static_cast<u32>(fx_make(x));
        R[1] = static_cast<u32>(fx_make(y));
        R[2] = header;
        R[3] = static_cast<u32>(depth);
        R[5] = flags;
        R[7] = id;
        R[9] = R[11] = 0;
        obj_create();
        return R[13];
    }
    static std::vector<Addr> listed(u32 head = object_list) {
        std::vector<Addr> v;
        for (Addr o = head; o; o = obj_record(o).link) v.push_back(o);
        return v;
    }
    static int free_count() {
        int n = 0;
        for (Addr o = object_free_list; o; o = obj_record(o).link) ++n;
        return n;
    }
};
