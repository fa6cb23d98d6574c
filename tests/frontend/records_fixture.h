// A records image built the way the game builds it (no "RECORD.bin":
// default records, saved at once) in a fresh data folder, with helpers
// that make and place player records.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "content/table_image.h"
#include "frontend/records/player_record.h"
#include "frontend/records/record_store.h"
#include "runtime/memory.h"
#include "runtime/registers.h"
#include "shell/records_file.h"
#include "tests/shell/temp_data_folder.h"

struct RecordsFixture : TempDataFolder {
    static void SetUpTestSuite() {
        table_image_reset_for_tests();
        table_image_install_embedded();
    }
    void SetUp() override {
        TempDataFolder::SetUp();
        game_ram_clear();
        records_load();
    }

    static PlayerRecord& slot(u32 n) { return mem_ref<PlayerRecord>(slot_addr(n)); }
    static PlayerRecord& player(u32 p) { return mem_ref<PlayerRecord>(in_game_record(p)); }

    // A record with a name in capitals (blank as ' ') and PIN digits 1-10.
    static PlayerRecord named(const std::string& name, std::array<u8, 4> pin = {1, 2, 3, 4}, s32 games = 0,
                              s32 wins = 0) {
        PlayerRecord r{};
        for (std::size_t i = 0; i < name.size() && i < 6; ++i)
            r.name[i] = name[i] == ' ' ? 29 : name[i] == '!' ? 27 : static_cast<u8>(name[i] - 'A' + 1);
        std::memcpy(r.pin, pin.data(), 4);
        r.games = games;
        r.wins = wins;
        return r;
    }
    // Stores r into slot n as the game does.
    static void put(u32 n, const PlayerRecord& r) {
        mem_ref<PlayerRecord>(record_work) = r;
        R[9] = record_work;
        R[25] = slot_addr(n);
        record_store();
    }
    // Loads slot n (verifying it) and returns what the load gave.
    static PlayerRecord get(u32 n) {
        R[25] = slot_addr(n);
        record_load_to_work();
        return mem_cref<PlayerRecord>(record_work);
    }
    static void empty_every_slot() {
        for (u32 n = 0; n < PLAYER_RECORD_SLOTS; ++n) put(n, PlayerRecord{});
    }
};
