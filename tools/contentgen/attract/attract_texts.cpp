// The words of the attract pages: the legal notices, the credits, the
// coaching tips, the created-player information and the banned words.
// Every name here is invented for this game.
#include "tools/contentgen/attract/attract.h"

// Supplies the wording for the table builders and the one conversion that printed text needs. The
// texts keep ordinary newlines as line breaks; print_string returns a copy in which each newline
// is the byte 1 and everything else, length included, is unchanged. The other functions hand out
// references to static data that is built on the first call and lasts until the program ends, so
// callers may keep the references. Much of the data is matched by position, such as photos with
// their places and the league notice with its style, so the order of entries matters. Banned words
// skip print_string and are stored as letter codes instead.
std::string print_string(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c == '\n') c = 1;
    return out;
}

// Each entry is the text, the logo's record in GlobImageTable, and the logo's x and y as whole
// numbers. Lines are broken by hand, and an empty line is written as a single space. legal_tables
// gives the third entry the league style by its index, so a new notice belongs after it, or that
// index has to change too.
const std::vector<LegalPage>& legal_pages() {
    static const std::vector<LegalPage> pages = {
        {"SKYBRAWL COPYRIGHT 1997 MARROWIND SOFTWARE.\n"
         "ALL RIGHTS RESERVED.",
         0, 147, 60},
        {"PUBLISHED BY LANTERNFISH INTERACTIVE\n"
         "UNDER LICENCE FROM MARROWIND SOFTWARE.\n"
         "DISTRIBUTED BY BLUEBARROW HOME ENTERTAINMENT.\n"
         " \n"
         "LANTERNFISH AND ITS LANTERN LOGO ARE\n"
         "TRADEMARKS OF LANTERNFISH INTERACTIVE.\n"
         "COPYING, HIRE OR PUBLIC PERFORMANCE OF\n"
         "THIS GAME WITHOUT PERMISSION IS PROHIBITED.",
         3323, 168, 59},
        {"ZBL, SKYBRAWL AND THE ZBL SHIELD ARE\n"
         "TRADEMARKS OF THE ZEPHYR BASKETBALL LEAGUE.\n"
         "TEAM NAMES, NICKNAMES, LOGOS AND COLOURS\n"
         "BELONG TO THEIR ZBL CLUBS AND ARE\n"
         "USED UNDER LICENCE.\n"
         " \n"
         "EVERY PLAYER AND TEAM IN THIS GAME IS\n"
         "FICTIONAL. ANY LIKENESS IS COINCIDENTAL.",
         12, 200, 107},
    };
    // The same vector comes back on each call, which lets legal_tables call this again inside its
    // loop and still match the text addresses it gathered earlier by index.
    return pages;
}

// Role blocks and name blocks run in step: a role line faces a blank in
// the names, a name line a blank in the roles.
const std::vector<CreditsPage>& credits_order_a() {
    static const std::vector<CreditsPage> pages = {
        {CreditsKind::two_column, 70, 212, 22, "MARROWIND SOFTWARE",
         "PROJECT LEAD\n \nPROGRAMMING\n \n \nCOURT PHYSICS",
         " \nTOMAS VELLANDER\n \nIRIS KAMPOLI\nOSWIN HARTFELL\n \nBEA MOLLENKAMP"},
        {CreditsKind::two_column, 57, 212, 22, "ART AND ANIMATION",
         "LEAD ARTIST\n \nPLAYER ANIMATION\n \n \nARENAS AND SCREENS",
         " \nNADIA PERROUX\n \nJUDE ABERNETHY\nKOFI ASANTEWA\n \nLENA STRAND\nRUI MACEDA"},
        {CreditsKind::photos, 0, 318, 10, "THE TEAM", "", "", 1},
        {CreditsKind::list, 60, 212, 22, "ADDITIONAL DESIGN",
         "MARGIT SOLBERG\nDEVON OKAFOR\nPILAR QUINTANA\nEMRYS HOLLOWAY\nYUKI TANABE-ROSS\nCORMAC DELANEY\nSASHA VORONETZ\nAMARA BELLWEATHER"},
        {CreditsKind::list, 97, 182, 22, "SOUND AND MUSIC",
         "MUSIC  HALVARD QUIST\nSOUND EFFECTS  ODA MERRIWEATHER\nSPEECH  THEO VANTERPOOL\nMIXING  IVY CASTELLANO\nPLAYBACK CODE  LUDO FENN"},
        {CreditsKind::music, 40, 212, 22, "MUSIC",
         "ORIGINAL MUSIC BY HALVARD QUIST",
         "FULL COURT NIGHTS\nBASELINE BOUNCE\nROOF TOP SUNSET\nOVERTIME FEVER\nTIP OFF THEME\nBUZZER BEATER\n"
         "ALL SONGS WRITTEN AND PLAYED FOR SKYBRAWL."},
        {CreditsKind::photos, 0, 212, 11, "MOTION ACTORS", "", "", 2},
        {CreditsKind::list, 77, 159, 22, "ZBL LEAGUE SUPPORT",
         "COMMISSIONER'S OFFICE\nWENDELL MARSH\nROSALIND OYELARAN\nTHE ZBL PLAYERS\nAND ALL 29 CLUBS"},
        {CreditsKind::two_column, 57, 212, 22, "PRODUCTION",
         "PRODUCER\n \nLEAD TESTER\n \nTESTERS",
         " \nGRETA LINDQVIST\n \nHUGO BRANDT\n \nMAYA OSEI\nFINN CALLOWAY\nPRIYA DESHMANE"},
    };
    // The order here is the order of the records in CreditsPageListA, since credits_list walks the
    // vector from front to back.
    return pages;
}

const std::vector<CreditsPage>& credits_order_b() {
    static const std::vector<CreditsPage> pages = {
        {CreditsKind::two_column, 80, 212, 22, "LANTERNFISH",
         "HOME VERSION\n \n \nSOUND CONVERSION",
         " \nARLO PENHALLOW\nSIGRID AALTO\n \nBASTIEN KOVAC"},
        {CreditsKind::two_column, 57, 212, 22, "HOME VERSION",
         "PRODUCER\n \nART CONVERSION\n \nQUALITY TEAM",
         " \nHELENA MARCHETTI\n \nOTIS WREN\n \nJUNE HALVORSEN\nCALEB NWOSU\nFREYA DUNMORE"},
        {CreditsKind::two_column, 80, 212, 22, "SPECIAL THANKS",
         "THANKS TO\n \n \n \nAND TO",
         " \nTHE ZBL CLUBS\nOUR PLAY TESTERS\nTHE NIGHT SHIFT\n \nEVERYONE WHO PLAYS"},
        {CreditsKind::photos, 0, 318, 10, "LANTERNFISH CREW", "", "", 3},
    };
    return pages;
}

// Returns the photos of one list, numbered from 1 as in the photo pages of the credits. The number
// must be 1, 2 or 3, because it directly indexes an array of three.
const std::vector<CreditsPhoto>& credits_photos(int list) {
    // Each entry is a record of PortraitImageTable and a name broken over two lines. Its position
    // in the list decides where it appears: the first photo of list 1 stands at 35, 110 with its
    // name centred on 65, 113. The lists hold 8, 5 and 7 photos, exactly as many as photo_list has
    // places for, so adding a photo means adding a place there as well, and for list 1 a name
    // centre too.
    static const std::vector<CreditsPhoto> lists[3] = {
        {{200, "TOMAS\nVELLANDER"}, {31, "IRIS\nKAMPOLI"}, {214, "OSWIN\nHARTFELL"}, {47, "BEA\nMOLLENKAMP"},
         {120, "NADIA\nPERROUX"}, {66, "JUDE\nABERNETHY"}, {181, "KOFI\nASANTEWA"}, {92, "LENA\nSTRAND"}},
        {{140, "DARIUS\nKELLER"}, {12, "MARCUS\nOYELOWO"}, {163, "TREVON\nBAPTISTE"}, {77, "ELI\nSANDOVAL"},
         {105, "JONAH\nPRICE"}},
        {{8, "ARLO\nPENHALLOW"}, {150, "SIGRID\nAALTO"}, {58, "BASTIEN\nKOVAC"}, {191, "HELENA\nMARCHETTI"},
         {24, "OTIS\nWREN"}, {133, "JUNE\nHALVORSEN"}, {86, "CALEB\nNWOSU"}},
    };
    return lists[list - 1];
}

// The controls as the game starts out: arrows move, A shoots, S passes,
// D is turbo, 1-4 are the Buy-In buttons.
const std::vector<Tip>& coaching_tips() {
    // Each tip is a title and a body. Titles are checked against font 5 and bodies against font 4,
    // so a character without a glyph in its font is reported while the tables are built. Nothing
    // wraps these lines later: each newline is a line break on the screen, and a longer sentence
    // has to be broken by hand to fit. The letters in brackets are the starting controls, so they
    // must be edited if those change. Two tips share the title "lean-out jumper", so a title does
    // not identify a tip; its position does.
    static const std::vector<Tip> tips = {
        {"hook shots",
         "When you're running perpendicular,\nnear the hoop, press the shoot button.\n \npressing turbo and shoot will give\nthe ball a higher arc!"},
        {"super dunks",
         "Hold turbo (D) and drive to the\nhoop. Press shoot (A) close in for\na dunk; the faster you come in,\nthe wilder the dunk."},
        {"head fakes",
         "Tap shoot (A) quickly while you\nhold the ball to fake a shot.\n \nA jumping defender is out of\nthe play when you go past him."},
        {"jump shot pass",
         "Go up for a jump shot with A,\nthen press pass (S) before you\ncome down to hand the ball\nto your team-mate."},
        {"accurate jump shots",
         "Let go of shoot (A) at the top\nof your jump. Release too early or\ntoo late and the shot is far\nless likely to drop."},
        {"spin move",
         "Tap turbo (D) twice quickly while\nrunning with the ball to spin\naway from your defender."},
        {"clearing out",
         "Press pass (S) without the ball\nto push a player near you.\nTurbo and pass together give\na harder shove."},
        {"protect the ball",
         "Keep the stick still and hold\nturbo (D): your player guards\nthe ball with his elbows out\nand is harder to rob."},
        {"turbo pass",
         "press the turbo and pass buttons at\nthe same time for a fast pass.\n \nTurbo passes are less likely to be\nintercepted by the defense!"},
        {"super jumps",
         "On defense hold turbo (D) and\npress shoot (A) to leap. A turbo\njump goes much higher, so time\nit to meet the ball."},
        {"dunk pass",
         "When you rise for a dunk, press\npass (S) in the air: your player\ndishes off to his team-mate\nin the last moment."},
        {"layups",
         "Drive in without turbo and press\nshoot (A) near the hoop to\nlay the ball up softly."},
        {"lean-out jumper",
         "Hold the arrow away from the\nhoop as you shoot (A) to fade\nback. It is harder to block\nbut falls less often."},
        {"lean-out jumper",
         "A lean-out shot buys space\nagainst a tall defender. Use it\nwhen the shot clock runs down\nand a pass is not on."},
        {"hot streak",
         "Score three baskets in a row\nwithout the other side scoring\nand your player catches fire:\nhis shots burn and drop more\noften until they score."},
        {"double-dunks",
         "Run in with turbo (D) beside\nyour team-mate. Press pass (S)\nas he goes up and he hands it\nback for a second dunk."},
        {"drone control",
         "Your computer team-mate listens:\npress pass (S) when he has the\nball and he passes it to you.\nPress shoot (A) and he shoots."},
        {"fade-away jumper",
         "Run away from the hoop and press\nshoot (A): your player fades\naway as he shoots, out of the\ndefender's reach."},
        {"Player Attributes",
         "Every player has his own speed,\nthree point, dunk, pass, power\nand defense ratings.\n \nChoose a pair that fits the way\nyou like to play."},
        {"power attribute",
         "Players with high power push\nothers over easily and stand\nfirm against shoves under\nthe basket."},
        {"alley-oop play",
         "When your team-mate runs to the\nhoop, press pass (S) and turbo (D)\nto lob it high. He catches\nit in the air and slams it home."},
        {"teamwork",
         "Pass often! A quick pass (S)\nbeats any defender, and an open\nteam-mate scores more often\nthan a crowded shooter."},
        {"steal attribute",
         "Players with a high steal rating\nknock the ball away more often.\nPress pass (S) on defense\nto swipe at the ball."},
        {"dunk attribute",
         "The higher a player's dunk\nrating, the further from the\nhoop he can take off and the\nbetter his dunks become."},
        {"speed attribute",
         "Fast players run by defenders\nand get back on defense first.\nTurbo (D) makes everyone faster\nwhile the turbo bar lasts."},
        {"create player",
         "Choose CREATE PLAYER after buying\nin with your Buy-In button (1-4).\nPick a head, a uniform and\nratings, then save him with\nyour name and PIN."},
        {"power-ups",
         "On the match-up screen dial a\nthree digit code: turbo (D) turns\nthe first digit, shoot (A) the\nsecond, pass (S) the third.\n \nTry 4 1 8 for unlimited turbo!"},
        {"lean-in jumper",
         "Hold the arrow toward the hoop\nas you shoot (A) to lean in.\nThe shot is quicker to get\noff and hard to read."},
        {"Smart turbo useage",
         "Turbo (D) runs down as you use\nit and fills up again when you\nlet go. Save some for defense\nand for the last seconds."},
        {"Substitutions",
         "At half time each side may\nchange its pair of players.\nUse the arrows to step through\nthe pairs and a button to\nlock one in."},
        {"Burst of speed",
         "A short tap of turbo (D) gives a\nquick burst without draining\nthe whole bar. Use it to get\nround a defender."},
        {"Court awareness",
         "Keep an eye on the arrows at the\nscreen's edges: they show where\nplayers off the screen are.\nNever leave your hoop empty."},
        {"Smart play",
         "Watch the shot clock. Work the\nball round with passes (S) and\nshoot (A) before the 24 seconds\nrun out."},
        {"Secret power-ups",
         "Some power-ups have no code.\nOn the match-up screen, try\nholding arrows and buttons\ntogether before the tip-off."},
        {"Strong defense",
         "Stay between your man and the\nhoop. Jump with shoot (A) only\nwhen he shoots, or he will\ndrive past you for a dunk."},
        {"Hidden Passing attribute",
         "Good passers throw quicker and\nstraighter passes that are\nharder to pick off. It is not\nshown on the ratings, but\nyou will feel it."},
        {"Blocking attribute",
         "Tall players with good blocking\nreach shots others cannot.\nJump with shoot (A) as the\nshooter lets go."},
        {"Hidden Clutch attribute",
         "Some players shoot better when\nthe game is close and the clock\nruns down. Give them the ball\nin the last seconds."},
        {"Stats pages",
         "After entering your name and PIN\nyour record pages show. Press\na button to turn them and see\nwhich teams you have beaten."},
        {"Layup out of dunks",
         "Coming in for a dunk but a\ndefender is waiting? Let go of\nturbo (D) before you press\nshoot (A) for a layup instead."},
        {"On demand layups",
         "Drive to the hoop without turbo\nand press shoot (A): your player\nlays it up instead of dunking."},
        {"strengthen created player",
         "Win with your created player and\nhe earns points to raise his\nratings. Load him in create\nplayer with your name and PIN."},
        {"shot swatting",
         "Time your jump with shoot (A)\nto meet the ball on its way up.\nA block swats it away; too late\nand it is goaltending."},
        {"Hidden rebound attribute",
         "Some players judge the ball off\nthe rim better than others and\nget to rebounds first. Jump\nwith shoot (A) as it falls."},
        {"successful rebounding",
         "When a shot goes up, get under\nthe hoop and jump with shoot (A)\nas the ball comes off the rim.\nTurbo (D) gets you there first."},
    };
    // There are 45 tips, which gives records 0 to 44 in both TipTitleList and TipBodyList. Neither
    // list carries an end mark, so adding or removing a tip changes a length that cannot be read
    // from the lists themselves.
    return tips;
}

// The whole page is one string, stored as InfoBodyText and checked against font 4, the font of
// InfoTextStyle.
const std::string& created_player_info() {
    // The literals join into one text, so each line but the last needs its own newline. The three
    // leading spaces set a continued line under the words after its number.
    static const std::string text =
        "1. your player is saved with your\n"
        "   name and pin.\n"
        "2. enter the same name and pin when\n"
        "   you buy in to play with him.\n"
        "3. every third win earns him more\n"
        "   points to spend on his ratings.\n"
        "4. come back to create player to\n"
        "   spend them or change his looks.";
    return text;
}

// The words for BannedWordList. build_widget_tables throws unless each has 3 to 6 characters, and
// it turns a letter into its place in the alphabet, so they must be written in capitals A to Z; a
// lower-case letter would give a code above 26. IDIOT becomes 9, 4, 9, 15, 20 and then the end
// byte 0x80, six bytes in all. A new word of n letters therefore adds n + 1 bytes to the table,
// and one further 0x80 closes the list.
const std::vector<std::string>& banned_words() {
    // 45 words, 215 letters: with the end marks, 261 bytes.
    static const std::vector<std::string> words = {
        "ARSE",  "BUTTHD", "CRAPPY", "PISS",  "POOPER", "SHIT",  "FUCK",  "FUKK",  "FCKER", "CUNT",
        "COCK",  "DICK",   "DIKK",   "PRICK", "PUSSY",  "TWATS", "SLUTTY", "WHORE", "BITCH", "BICH",
        "BASTRD", "WANK",  "WANKER", "TURD",  "IDIOT",  "MORON", "LOSER", "SUCKS", "SUCKER", "BOOBS",
        "TITS",  "NAZI",   "KKK",    "HORNY", "SEXY",   "PORNO", "RAPE",  "RAPIST", "KILLER", "SCUM",
        "JERK",  "FREAK",  "STUPID", "DUMMY", "PENIS",
    };
    return words;
}
