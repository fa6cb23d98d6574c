/*
 * Supplies the content's invented names from fixed text: teams come from a constant list, while a
 * surname is computed from its number alone, so equal numbers give equal names on every run.
 */
#include "tools/contentgen/names.h"

const std::vector<TeamName>& team_names() {
    // Built on the first call and kept for the whole run, so references to it stay valid.
    static const std::vector<TeamName> t = {
        {"Ashford", "Comets", "AC"},     {"Brightwater", "Owls", "BO"},  {"Cinderhill", "Foxes", "CF"},
        {"Dunmore", "Badgers", "DB"},    {"Eastvale", "Pilots", "EP"},   {"Fernhill", "Gales", "FG"},
        {"Glenrock", "Rams", "GR"},      {"Highmoor", "Lynx", "HL"},     {"Ironbay", "Marlins", "IM"},
        {"Juniper", "Kites", "JK"},      {"Kestrel", "Crowns", "KC"},    {"Lakemont", "Otters", "LO"},
        {"Marrowby", "Bison", "MB"},     {"Northgate", "Howlers", "NH"}, {"Oakshade", "Rockets", "OR"},
        {"Pinecrest", "Vipers", "PV"},   {"Quarrytown", "Cougars", "QC"}, {"Redstone", "Blaze", "RB"},
        {"Saltmarsh", "Herons", "SH"},   {"Thornfield", "Titans", "TT"}, {"Umberton", "Moose", "UM"},
        {"Valecrest", "Ravens", "VR"},   {"Westmere", "Sparks", "WS"},   {"Yarrowby", "Knights", "YK"},
        {"Zephyr Flats", "Cyclones", "ZC"}, {"Copperton", "Miners", "CM"}, {"Silverlake", "Stingers", "SS"},
        {"Amberlee", "Prowlers", "AP"},  {"Frostholm", "Yetis", "FY"},
    };
    return t;
}

std::string player_name(int n) {
    static const char* first[] = {"BR", "K", "T", "M", "D", "S", "V", "GR", "H", "L", "P", "W", "CH", "R", "F", "N"};
    static const char* mid[] = {"A", "O", "E", "U", "I", "AI", "OU", "EE"};
    static const char* last[] = {"NDER", "LTON", "MBY", "RRIS", "VELL", "SKO", "DWIN", "NNER", "TCH", "RLOW", "STEN", "MMO"};
    // The moduli must equal the array lengths, and n must not be negative or an index would be
    // too. For n = 130 the indices are 2, 0 and 131 % 12 = 11, giving "TAMMO". Names repeat after
    // 512 numbers.
    return std::string(first[n % 16]) + mid[(n / 16) % 8] + last[(n / 128 + n) % 12];
}
