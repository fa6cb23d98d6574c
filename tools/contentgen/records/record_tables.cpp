// The records' constant tables: the default player records that a new
// records file starts with, and the default world-record holders. Their
// PINs are a code the keypad never writes (it writes 1-12), so no person
// can ever attach to a seeded record or hold its world record.
#include <stdexcept>
#include <string>

#include "tools/contentgen/records/record_tables.h"

namespace {

constexpr u8 SEED_PIN_CODE = 31;

// Letter codes: 1-26 A-Z, 27 "!", 29 blank.
std::vector<u8> letter_codes(const std::string& name) {
    if (name.size() != 6) throw std::runtime_error("record name must have six letters: " + name);
    std::vector<u8> codes;
    for (char c : name) {
        if (c >= 'A' && c <= 'Z') codes.push_back(static_cast<u8>(c - 'A' + 1));
        else if (c == '!') codes.push_back(27);
        else if (c == ' ') codes.push_back(29);
        else throw std::runtime_error("no letter code for a character of " + name);
    }
    return codes;
}

struct DefaultRecord {
    const char* name;
    u8 games, wins, streak;
    std::vector<int> beaten;  // team numbers
};
// Each has beaten the first teams the computer offers.
const DefaultRecord kDefaults[8] = {
    {"SKYDOG", 40, 31, 6, {27, 19, 25, 5, 14, 15, 1, 11, 16, 6, 8, 22}},
    {"RIMJAX", 32, 22, 4, {27, 19, 25, 5, 14, 15, 1, 11, 16}},
    {"HOOPZA", 25, 15, 3, {27, 19, 25, 5, 14, 15, 1}},
    {"BOUNCE", 20, 11, 2, {27, 19, 25, 5, 14}},
    {"NETRON", 16, 8, 1, {27, 19, 25, 5}},
    {"VOLTAN", 12, 5, 0, {27, 19, 25}},
    {"ZIPPER", 9, 3, 1, {27, 19}},
    {"GLIDER", 6, 1, 0, {27}},
};

struct WorldHolder {
    const char* name;
    u16 value;
};
// Best win streak; most points, rebounds and assists in one game.
const WorldHolder kWorldHolders[4] = {{"LOFTER", 2}, {"BRICKY", 10}, {"BOARDS", 3}, {"DISHER", 4}};
constexpr u8 WORLD_CODE_BIAS = 0x40;  // the holders' bytes are stored this far above their codes

}  // namespace

void build_record_tables(Gen& g) {
    g.img.begin_table("DefaultRecordTable");
    for (const DefaultRecord& d : kDefaults) {
        for (u8 c : letter_codes(d.name)) g.img.put_u8(c);
        for (int i = 0; i < 4; ++i) g.img.put_u8(SEED_PIN_CODE);
        if (d.wins > d.games || d.streak > d.wins || d.beaten.size() > d.wins)
            throw std::runtime_error(std::string("default record does not add up: ") + d.name);
        g.img.put_u8(d.games);
        g.img.put_u8(d.wins);
        g.img.put_u8(d.streak);
        u32 mask = 0;
        for (int t : d.beaten) mask |= 1u << t;
        g.img.put_u32(mask);
    }
    g.img.end_table("DefaultRecordTable");

    g.img.begin_table("WorldRecordDefaultTable");
    for (const WorldHolder& h : kWorldHolders) {
        for (u8 c : letter_codes(h.name)) g.img.put_u8(static_cast<u8>(c + WORLD_CODE_BIAS));
        for (int i = 0; i < 4; ++i) g.img.put_u8(static_cast<u8>(SEED_PIN_CODE + WORLD_CODE_BIAS));
        g.img.put_u16(h.value);
    }
    g.img.end_table("WorldRecordDefaultTable");

    build_record_page_tables(g);
    build_record_banner_tables(g);
}
