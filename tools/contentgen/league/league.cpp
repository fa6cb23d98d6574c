/*
 * Holds an invented basketball league in fixed tables and works out the rest of each player from
 * the row number. A row r of kPlayerNames belongs to team r / 5 of league_teams and to place r % 5
 * in that team, so the two tables must keep the same team order. Hidden characters point into the
 * roster by row or at one another by position, and hidden_plate_text follows those links to a
 * name. The lists are built on first use and then shared by reference.
 */
#include "tools/contentgen/league/league.h"

#include <cctype>
#include <stdexcept>

namespace {

// Five players a team, team by team, in row order: first name, surname.
const char* const kPlayerNames[][2] = {
    // Amberlee Prowlers
    {"Dorian", "Vasko"}, {"Marcel", "Brannock"}, {"Theo", "Quillen"}, {"Anders", "Tarrant"}, {"Kofi", "Okonjo"},
    // Bramblegate Herons
    {"Jasper", "Pellham"}, {"Rico", "Stroud"}, {"Ivo", "Dubrov"}, {"Lonnie", "Kettle"}, {"Hollis", "Ashcombe"},
    // Brightwater Orcas
    {"Darnell", "Farrow"}, {"Silas", "Gideon"}, {"Perry", "Holloway"}, {"Emeka", "Ivers"}, {"Tobin", "Jessup"},
    // Cinderhill Foxes
    {"Milo", "Korbel"}, {"Sven", "Lindqvist"}, {"Quincy", "Mabry"}, {"Royce", "Nettles"}, {"Gannon", "Orwin"},
    // Copperton Miners
    {"Dale", "Pruitt"}, {"Lucius", "Quade"}, {"Bram", "Rasmor"}, {"Otis", "Stellan"}, {"Cyrus", "Trask"},
    // Dunmore Badgers
    {"Wendell", "Umbers"}, {"Felix", "Vantorre"}, {"Garrick", "Wexley"}, {"Amos", "Yarborne"}, {"Nils", "Zeller"},
    // Eastvale Gales
    {"Corbin", "Abernet"}, {"Tariq", "Bexley"}, {"Hugo", "Corran"}, {"Ellis", "Delarue"}, {"Rafe", "Emberly"},
    // Fernwick Owls
    {"Duncan", "Fenwick"}, {"Isaiah", "Galloway"}, {"Brock", "Hadley"}, {"Mateo", "Ibarra"}, {"Curtis", "Jolliffe"},
    // Frostholm Yetis
    {"Declan", "Kinsella"}, {"Barrett", "Lockhart"}, {"Alonzo", "Merriweather"}, {"Gus", "Northam"}, {"Virgil", "Osgood"},
    // Glenrock Boulders
    {"Owen", "Pendry"}, {"Lars", "Quist"}, {"Desmond", "Rourke"}, {"Jules", "Sable"}, {"Byron", "Thackery"},
    // Harrowgate Hammers
    {"Preston", "Ulverton"}, {"Roland", "Vickery"}, {"Terrell", "Wardell"}, {"Calvin", "Yardley"}, {"Stefan", "Zabriski"},
    // Highmoor Ridgebacks
    {"Wyatt", "Alcott"}, {"Deon", "Boyce"}, {"Fergus", "Cardew"}, {"Leland", "Dalgety"}, {"Marlon", "Eskew"},
    // Ironmere Barracudas
    {"Grady", "Farnell"}, {"Hector", "Grimsby"}, {"Erik", "Halvorsen"}, {"Dwayne", "Inman"}, {"Solomon", "Jericho"},
    // Kestrel Bay Crowns
    {"Reggie", "Kimbrough"}, {"Arlo", "Larkspur"}, {"Vaughn", "Mallory"}, {"Kenji", "Okabe"}, {"Boris", "Ostrander"},
    // Lakemont Otters
    {"Harlan", "Pickering"}, {"Jerome", "Quarles"}, {"Cole", "Rennick"}, {"Emile", "Sarrazin"}, {"Tyrone", "Tolliver"},
    // Marrowby Bison
    {"Luther", "Upchurch"}, {"Axel", "Valdane"}, {"Monroe", "Whitlock"}, {"Rafael", "Ximenes"}, {"Clement", "Yelverton"},
    // Northgate Howlers
    {"Ignacio", "Zorrilla"}, {"Chidi", "Amadi"}, {"Laurent", "Belcourt"}, {"Wesley", "Chessman"}, {"Nolan", "Drury"},
    // Oakshade Stags
    {"Everett", "Ellery"}, {"Caspar", "Fitzwater"}, {"Julien", "Garnier"}, {"Maurice", "Hollins"}, {"Rupert", "Ingersoll"},
    // Pinecrest Vipers
    {"Cedric", "Jardine"}, {"Dieter", "Kessler"}, {"Alvin", "Lomax"}, {"Oskar", "Mendel"}, {"Trent", "Norcross"},
    // Quarrytown Pumas
    {"Femi", "Obaro"}, {"Lowell", "Prentiss"}, {"Ramon", "Quintero"}, {"Seamus", "Rafferty"}, {"Giles", "Stanhope"},
    // Redwater Blaze
    {"Damon", "Tremont"}, {"Lamar", "Ussery"}, {"Enzo", "Valletta"}, {"Porter", "Winslow"}, {"Booker", "Yancey"},
    // Saltmarsh Gulls
    {"Javier", "Zamora"}, {"Santos", "Aldana"}, {"Homer", "Bixby"}, {"Wade", "Crandall"}, {"Ansel", "Dunstan"},
    // Silverlake Stingers
    {"Garth", "Everhart"}, {"Lionel", "Fairchild"}, {"Otto", "Gentry"}, {"Cletus", "Hargrove"}, {"Roscoe", "Isley"},
    // Thornfield Mammoths
    {"Jonah", "Juniper"}, {"Tibor", "Kovacs"}, {"Darius", "Lattimore"}, {"Basil", "Montague"}, {"Quentin", "Nesbitt"},
    // Umberton Moose
    {"Ekon", "Oduya"}, {"Ambrose", "Pettibone"}, {"Fintan", "Quigley"}, {"Mortimer", "Rowntree"}, {"Bjorn", "Sorensen"},
    // Valecrest Condors
    {"Horace", "Tibbets"}, {"Clive", "Underhill"}, {"Reinhold", "Voss"}, {"Tucker", "Wakefield"}, {"Eli", "Yoder"},
    // Westmere Voltage
    {"Franz", "Zimmer"}, {"Tunde", "Adeyemi"}, {"Neville", "Birkett"}, {"Lyle", "Colquitt"}, {"Mack", "Dredge"},
    // Yarrowby Jackals
    {"Rufus", "Elwood"}, {"Tiago", "Fonseca"}, {"Alastair", "Glenister"}, {"Vernon", "Hatcher"}, {"Obinna", "Ibekwe"},
    // Zephyr Flats Cyclones
    {"Sander", "Jorgen"}, {"Cormac", "Kilbride"}, {"Ridley", "Lowden"}, {"Ezra", "Mossberg"}, {"Gideon", "Ormsby"},
};
// 29 teams of five make 145 rows. This catches a missing or extra player at compile time, but not
// rows in the wrong order: two swapped teams would still pass and simply trade players.
static_assert(sizeof(kPlayerNames) / sizeof(kPlayerNames[0]) == 145);

}  // namespace

// A team's number is its position here, from 0, and nothing else ties it to its players. Moving a
// line means moving the matching five rows of kPlayerNames, and the roster rows named in
// league_hidden along with them. After the two parts of the name come the team's two colours.
const std::vector<LeagueTeam>& league_teams() {
    static const std::vector<LeagueTeam> t = {
        {"Amberlee", "Prowlers", {120, 30, 140}, {240, 200, 60}},
        {"Bramblegate", "Herons", {40, 130, 170}, {250, 250, 250}},
        {"Brightwater", "Orcas", {20, 30, 70}, {120, 200, 240}},
        {"Cinderhill", "Foxes", {230, 100, 20}, {40, 40, 40}},
        {"Copperton", "Miners", {170, 60, 10}, {30, 30, 30}},
        {"Dunmore", "Badgers", {50, 60, 70}, {230, 230, 230}},
        {"Eastvale", "Gales", {70, 150, 220}, {20, 40, 90}},
        {"Fernwick", "Owls", {50, 120, 60}, {230, 190, 60}},
        {"Frostholm", "Yetis", {190, 220, 250}, {30, 80, 160}},
        {"Glenrock", "Boulders", {130, 110, 120}, {200, 60, 40}},
        {"Harrowgate", "Hammers", {160, 10, 30}, {210, 210, 210}},
        {"Highmoor", "Ridgebacks", {130, 120, 30}, {20, 60, 40}},
        {"Ironmere", "Barracudas", {30, 90, 120}, {240, 120, 40}},
        {"Kestrel Bay", "Crowns", {90, 30, 110}, {250, 210, 70}},
        {"Lakemont", "Otters", {200, 60, 130}, {100, 190, 200}},
        {"Marrowby", "Bison", {120, 30, 0}, {240, 220, 180}},
        {"Northgate", "Howlers", {40, 30, 40}, {220, 40, 40}},
        {"Oakshade", "Stags", {30, 80, 40}, {210, 180, 120}},
        {"Pinecrest", "Vipers", {90, 170, 40}, {20, 20, 20}},
        {"Quarrytown", "Pumas", {200, 160, 40}, {50, 30, 90}},
        {"Redwater", "Blaze", {220, 40, 20}, {250, 200, 40}},
        {"Saltmarsh", "Gulls", {230, 240, 240}, {40, 90, 170}},
        {"Silverlake", "Stingers", {170, 170, 180}, {230, 200, 20}},
        {"Thornfield", "Mammoths", {100, 120, 100}, {60, 130, 60}},
        {"Umberton", "Moose", {70, 90, 30}, {240, 160, 40}},
        {"Valecrest", "Condors", {20, 20, 90}, {230, 60, 60}},
        {"Westmere", "Voltage", {250, 220, 20}, {20, 20, 20}},
        {"Yarrowby", "Jackals", {170, 140, 220}, {70, 20, 20}},
        {"Zephyr Flats", "Cyclones", {40, 170, 170}, {240, 240, 240}},
    };
    return t;
}

// Styles, looks and stars are computed from the row number alone, with no random source, so each
// run gives the same league. It also means that a name moved to another row takes on that row's
// style, skin, hair and star value.
const std::vector<LeaguePlayer>& league_players() {
    // The lambda is called on the spot, so the list is filled once, on the first call, and is
    // constant afterwards.
    static const std::vector<LeaguePlayer> v = [] {
        // Each team has a guard, a wing, a forward and a centre, and a fifth
        // whose style rotates, so lineups differ in how they play; one
        // player a team is its star. Skin and hair vary across the league.
        static const Style fifth[4] = {Style::Guard, Style::Forward, Style::Wing, Style::Center};
        std::vector<LeaguePlayer> out;
        for (int r = 0; r < 145; ++r) {
            // Row 12 is 12 / 5 = 2 and 12 % 5 = 2: the third player of the third team, Perry
            // Holloway of the Orcas.
            const int t = r / 5, k = r % 5;
            // The braces zero whatever fields are not set below.
            LeaguePlayer p{};
            p.first = kPlayerNames[r][0];
            p.last = kPlayerNames[r][1];
            // Places 0 to 3 have fixed styles, so a team has all four whatever its number. Only
            // place 4 looks at the team: team 0 gets a second guard, team 1 a second forward, team
            // 2 a second wing, team 3 a second centre, and team 4 starts over with a guard.
            p.style = k == 0 ? Style::Guard : k == 1 ? Style::Wing : k == 2 ? Style::Forward : k == 3 ? Style::Center : fifth[t % 4];
            // Gives 0-5, and with r = 5t + k it comes down to (2t + k) % 6, so the five players of
            // a team all differ. Row 12 gives 84 + 6 = 90, which leaves 0.
            p.skin = (r * 7 + t * 3) % 6;
            // Gives 0-6, again with five different values in a team, since it comes down to (5t +
            // k) % 7. Row 12 gives 60 + 6 + 2 = 68, which leaves 5.
            p.hair = (r * 5 + k * 3 + t) % 7;
            // One player a team gets 3, another 1 and the other three 0. The two places lie 2
            // apart modulo 5, so they never fall on the same player. For team 2 they are 6 % 5 = 1
            // and 8 % 5 = 3: row 11 gets 3 and row 13 gets 1. The factor 3 moves the star through
            // all five places over five teams.
            p.star = k == (t * 3) % 5 ? 3 : k == (t * 3 + 2) % 5 ? 1 : 0;
            out.push_back(p);
        }
        return out;
    }();
    return v;
}

// Entries are known by position, from 0, and the links to 7 and 8 rely on it, so a new entry put
// in the middle would shift them. The two numbers after the code are the linked entry and the
// roster row, -1 for none. An entry with an empty first string has one of the two set, because its
// name has to come from there. Codes are strings, which keeps the leading zeros of "0007".
const std::vector<HiddenCharacter>& league_hidden() {
    // Characters 25, 27 and 28 are second codes for 8 and 7; 32-43 and
    // 45-56 are roster players entering under their own name.
    static const std::vector<HiddenCharacter> h = {
        {"BIG RUFUS", "RUFUS", "1208", -1, -1, 4, 3},     {"THE MASCOT", "MASCOT", "7777", -1, -1, 0, 3},
        {"DR. DUNK", "DRDUNK", "4410", -1, -1, 3, 1},     {"SKY KING", "SKYKNG", "0921", -1, -1, 5, 0},
        {"GRANNY G", "GRANNY", "1925", -1, -1, 1, 5},     {"ROBO-HOOP", "ROBOT", "1010", -1, -1, 0, 0},
        {"ZORGLAX", "ALIEN", "5151", -1, -1, 0, 0},       {"REF RONNIE", "REFREE", "0303", -1, -1, 2, 6},
        {"CHEF MARCO", "CHEF", "2468", -1, -1, 1, 1},     {"DJ SPINZ", "DJSPIN", "3033", -1, -1, 4, 4},
        {"CAPTAIN K", "CAPTKN", "1492", -1, -1, 2, 2},    {"MERLOCK", "MERLOK", "6161", -1, -1, 1, 5},
        {"PIRATE PETE", "PIRATE", "8080", -1, -1, 2, 6},  {"NINJA NOK", "NINJA", "0007", -1, -1, 3, 0},
        {"GHOSTY", "GHOST", "1313", -1, -1, 0, 0},        {"COWBOY CAL", "COWBOY", "1886", -1, -1, 1, 1},
        {"ABOMINO", "YETI", "0404", -1, -1, 0, 3},        {"SUMO SAM", "SUMO", "9090", -1, -1, 2, 4},
        {"PROFESSOR Q", "PROF", "3141", -1, -1, 1, 6},    {"AUNTIE MAE", "AUNTIE", "5432", -1, -1, 5, 5},
        {"TURBO TOT", "TURBO", "0101", -1, -1, 3, 2},     {"THE JANITOR", "MOPPER", "2222", -1, -1, 4, 6},
        {"SIR VALIANT", "SIRVAL", "1215", -1, -1, 0, 5},  {"COUNT DRIBBLA", "COUNT", "1897", -1, -1, 0, 1},
        {"GATOR GUS", "GATOR", "6543", -1, -1, 0, 0},     {"", "COOK", "2469", 8, -1, 1, 1},
        {"ICEBERG", "ICEBRG", "0032", -1, -1, 0, 0},      {"", "REF", "0304", 7, -1, 2, 6},
        {"", "ZEBRA", "0305", 7, -1, 2, 6},               {"MUMMY MO", "MUMMY", "3000", -1, -1, 1, 0},
        {"ZOMBIE ZED", "ZOMBIE", "6666", -1, -1, 0, 5},   {"MAYOR MOODY", "MAYOR", "1776", -1, -1, 2, 1},
        {"", "VASKO", "1127", -1, 0, 0, 0},               {"", "GIDEON", "2715", -1, 11, 0, 0},
        {"", "KORBEL", "4402", -1, 15, 0, 0},             {"", "TRASK", "0918", -1, 24, 0, 0},
        {"", "WEXLEY", "3377", -1, 27, 0, 0},             {"", "CORRAN", "1956", -1, 32, 0, 0},
        {"", "HADLEY", "8123", -1, 37, 0, 0},             {"", "NORTHA", "4141", -1, 43, 0, 0},
        {"", "ROURKE", "6020", -1, 47, 0, 0},             {"", "WARDEL", "3939", -1, 52, 0, 0},
        {"", "DALGET", "1471", -1, 58, 0, 0},             {"", "JERICH", "5005", -1, 64, 0, 0},
        {"LEAGUE BOSS", "BOSS", "0001", -1, -1, 1, 6},    {"", "LARKSP", "2580", -1, 66, 0, 0},
        {"", "QUARLE", "7410", -1, 71, 0, 0},             {"", "VALDAN", "8520", -1, 76, 0, 0},
        {"", "AMADI", "9630", -1, 81, 0, 0},              {"", "FITZWA", "3690", -1, 86, 0, 0},
        {"", "LOMAX", "1590", -1, 92, 0, 0},              {"", "QUINTE", "7531", -1, 97, 0, 0},
        {"", "USSERY", "4826", -1, 101, 0, 0},            {"", "BIXBY", "6248", -1, 107, 0, 0},
        {"", "GENTRY", "1357", -1, 112, 0, 0},            {"", "KOVACS", "8642", -1, 116, 0, 0},
        {"", "ADEYEM", "2020", -1, 136, 0, 0},
    };
    // A vector's length is not known to the compiler, so the count is checked when the program
    // runs, on each call.
    if (h.size() != 57) throw std::runtime_error("the league needs 57 hidden characters");
    return h;
}

// The surname is kept at full length, so "Merriweather" becomes "MERRIWEATHER"; any limit on width
// is the caller's concern.
std::string plate_text(const LeaguePlayer& p) {
    std::string s;
    // toupper is undefined for negative values other than EOF, and a plain char may be negative,
    // hence the cast to unsigned char first.
    for (const char* c = p.last; *c; ++c) s += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    return s;
}

// Tries the roster row first, then the linked entry, then the entry's own text. Entry 38 has row
// 37 and gives "HADLEY"; entry 25 links to 8 and gives "CHEF MARCO". A number outside the list
// throws out_of_range through at().
std::string hidden_plate_text(int n) {
    const HiddenCharacter& c = league_hidden().at(n);
    if (c.roster_row >= 0) return plate_text(league_players().at(c.roster_row));
    // The recursion ends because entries 7 and 8, the ones linked to, have no link of their own.
    // Links that formed a loop would never return.
    if (c.same_as >= 0) return hidden_plate_text(c.same_as);
    return c.shown;
}

// First name and surname in their written case, as in "Dorian Vasko", where plate_text gives
// capitals and the surname alone.
std::string spoken_name(const LeaguePlayer& p) { return std::string(p.first) + " " + p.last; }
