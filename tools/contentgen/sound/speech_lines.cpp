/*
 * Holds the announcer's script as constant tables and hands each one out by const reference. Every
 * table is a function-local static, so it is built on the first call, once even if several threads
 * arrive together, and later calls return the same object. Nothing here makes sound or picks a
 * line: callers read the texts, record numbers and flags and act on them. The functions don't
 * depend on each other and can be called in any order, but the order of entries inside a table can
 * carry meaning, so edits should change entries in place.
 */
#include "tools/contentgen/sound/speech_lines.h"

namespace snd {

// Each row ties a text to the record number that game code uses, so the number is the key and the
// position in the vector is not: the first row is record 218 and the second is 281. The numbers
// rise strictly with gaps between them, which makes a duplicate easy to spot when a row is added.
// To find a line, search for its number; indexing the vector with a record number would read the
// wrong row or run past the end.
const std::vector<FixedLine>& fixed_lines() {
    // Rows that leave out the fourth value get `shout = false` from the struct's default, so the
    // announcer speaks them. Six rows set it to true, 318 and 569 to 573, and they also have the
    // lowest priorities, 5 and 6; the announcer's own rows start at 12. A few texts are pieces of
    // a longer sentence: "are out in front!" and "have the ball." need a subject before them, and
    // "Tied at" needs a score after it. Keep their small letters and open endings so that the
    // joined sentence still reads as one.
    static const std::vector<FixedLine> v = {
        {218, "versus!", 144},
        {281, "Getting hot!", 18},
        {282, "Can't miss tonight!", 18},
        {283, "Spins away!", 16},
        {284, "Nobody home!", 16},
        {291, "To tie it up!", 24},
        {292, "Another three?", 16},
        {296, "Off the glass...", 12},
        {298, "At the buzzer!", 30},
        {299, "For the lead!", 26},
        {300, "And they take the lead!", 30},
        {301, "It's good! Unbelievable!", 32},
        {305, "Alley-oop... no!", 16},
        {312, "Goes up strong!", 16},
        {318, "Hoo!", 6, true},
        {337, "This one's turning into a blowout!", 24},
        {339, "are out in front!", 24},
        {340, "All tied up!", 20},
        {341, "Dead even!", 20},
        {342, "Tied at", 20},
        {344, "Don't count them out!", 22},
        {385, "Good from close!", 16},
        {396, "Look out!", 16},
        {400, "Kaboom!", 16},
        {405, "Oh my!", 16},
        {406, "Too easy!", 16},
        {407, "Sky high!", 16},
        {415, "He's blazing!", 28},
        {423, "What a spin!", 16},
        {424, "Around the defender!", 16},
        {441, "In and out! Again!", 16},
        {442, "No way!", 20},
        {445, "The rim says no!", 16},
        {446, "No good at the horn!", 26},
        {450, "Air ball!", 18},
        {451, "Nothing but air!", 18},
        {453, "Way off!", 18},
        {454, "Missed everything!", 18},
        {456, "Air ball! Air ball!", 18},
        {457, "A slam at the horn!", 26},
        {462, "Rainbow shot!", 14},
        {483, "Goaltending!", 30},
        {490, "have the ball.", 16},
        {505, "Blocked and picked off!", 16},
        {524, "Here comes the second half!", 26},
        {526, "Back to back!", 18},
        {528, "Shot clock!", 22},
        {530, "This one's going down to the wire!", 24},
        {531, "One minute to go!", 28},
        {534, "Pushed around!", 14},
        {541, "Here we go!", 20},
        {542, "That's the half!", 30},
        {543, "We're going to overtime!", 34},
        {547, "And the player of the game...", 37},
        {548, "And the overtime hero...", 37},
        {555, "Slam dunk!", 16},
        {558, "Welcome to Skybrawl!", 36},
        {559, "Two on two, no limits!", 36},
        {561, "For the tie!", 24},
        {562, "Watch out, a real contender!", 30},
        {569, "Hup!", 5, true},
        {570, "Hyah!", 5, true},
        {571, "Hah!", 5, true},
        {572, "Ugh!", 5, true},
        {573, "Yeah!", 5, true},
        {576, "Two in a row!", 18},
        {577, "Let's play ball!", 26},
        {578, "Power jump!", 20},
        {591, "The whole team is blazing!", 30},
    };
    // The reference stays valid until the program ends, and so do the `text` pointers, which point
    // at string literals. Callers need not copy the table or free anything.
    return v;
}

// A pick is one of three kinds, told apart by its two fields. say() sets `text` and leaves
// `record` at -1, record() sets the number and leaves `text` null, and `nothing` has a null text
// and -1. Code that reads a pick must therefore check for a null `text` before using it as a
// string, and then check `record` for -1 before using it as a number. For example, the last pick
// of "three-pointer" is record 607 with no text, while the last pick of "jump shot A" has neither.
const std::vector<ChoiceList>& choice_lists() {
    // The second value of each row must equal the number of picks after it, and nothing in this
    // function checks that, so change both together or swap one pick for another. Repeats are
    // deliberate padding to that size and also act as weights if entries are drawn evenly:
    // "Steal!" fills three of the five places in "steal", a 60% share, and "pump fake" stays
    // silent in three of its six. Removing a repeat as a duplicate would break the count and shift
    // the shares. Records and silences sit at the end of their lists.
    static const std::vector<ChoiceList> v = {
        {"alley-oop", 9, {say("Alley-oop!"), say("Up top!"), say("Lob to the rim!"), say("Throws it up!"), say("Alley... oop!"), say("Alley-oop!"), say("Up top!"), say("Up top!"), say("Alley-oop!")}},
        {"backboard", 7, {say("Off the glass!"), say("Kisses the glass!"), say("Off the board!"), say("Off the glass!"), say("Kisses the glass!"), say("Off the glass!"), say("Off the board!")}},
        {"contested shot", 4, {say("In his face!"), say("Contested!"), say("Over the defender!"), say("In his face!")}},
        {"heave shot", 11, {say("From way out!"), say("A desperation heave!"), say("From half court!"), say("Launches it!"), say("Chucks it up!"), say("From way out!"), say("A desperation heave!"), say("From half court!"), say("From way out!"), say("Launches it!"), say("Launches it!")}},
        {"long three", 7, {say("From deep!"), say("Way beyond the arc!"), say("Long three!"), say("From deep!"), say("Way beyond the arc!"), say("From deep!"), say("Long three!")}},
        {"jump shot A", 13, {say("Jumper!"), say("Pulls up!"), say("Short jumper!"), say("Takes the shot!"), say("Puts it up!"), say("Shoots!"), say("Jumper!"), say("Pulls up!"), say("Short jumper!"), say("Jumper!"), say("Shoots!"), say("Takes the shot!"), nothing}},
        {"jump shot B", 13, {say("From the baseline!"), say("From the corner!"), say("Baseline jumper!"), say("Corner shot!"), say("From the wing!"), say("From the baseline!"), say("From the corner!"), say("From the corner!"), say("From the baseline!"), say("Shoots!"), say("Baseline jumper!"), say("From the wing!"), nothing}},
        {"jump shot C", 13, {say("Long two!"), say("From the top!"), say("Long jumper!"), say("From the key!"), say("Step-back jumper!"), say("Stops and pops!"), say("Long two!"), say("From the top!"), say("From the top!"), say("Long jumper!"), say("Pulls up!"), say("Long jumper!"), record(606)}},
        {"three-pointer", 15, {say("For three!"), say("Three-pointer!"), say("From three!"), say("Behind the arc!"), say("Three ball!"), say("Going for three!"), say("For three!"), say("Three-pointer!"), say("For three!"), say("From three!"), say("Three-pointer!"), say("For three!"), say("From deep!"), say("Behind the arc!"), record(607)}},
        {"close shot near", 12, {say("Close in!"), say("In tight!"), say("Right at the rim!"), say("Hook shot!"), say("Point blank!"), say("Off the glass!"), say("Close in!"), say("In tight!"), say("Close in!"), say("In tight!"), nothing, nothing}},
        {"close shot far", 12, {say("Runner!"), say("Floater!"), say("In the lane!"), say("Scoop shot!"), say("Teardrop!"), say("Running one-hander!"), say("Runner!"), say("Floater!"), say("In the lane!"), say("Runner!"), say("In the lane!"), nothing}},
        {"layup", 7, {say("Lay-up!"), say("Drives and lays it up!"), say("Finger roll!"), say("Lay-up!"), say("Drives and lays it up!"), say("Lay-up!"), say("Finger roll!")}},
        {"event-6 shot", 9, {say("Turnaround!"), say("Spins and shoots!"), say("Turns and fires!"), say("Baby hook!"), say("Turnaround jumper!"), say("Turnaround!"), say("Spins and shoots!"), say("Turnaround!"), say("Hook shot!")}},
        {"heave basket", 6, {say("It goes! Unbelievable!"), say("Are you kidding me?"), say("From the next zip code!"), say("It goes! Unbelievable!"), say("Are you kidding me?"), say("Are you kidding me?")}},
        {"long-three basket", 9, {say("Bang! From deep!"), say("Splash!"), say("Yes! From way out!"), say("Long range bomb!"), say("Money from downtown!"), say("Bang! From deep!"), say("Splash!"), say("Splash!"), say("Bang! From deep!")}},
        {"bank basket", 5, {say("Banks it home!"), say("Off the glass and in!"), say("Uses the glass!"), say("Banks it home!"), say("Banks it home!")}},
        {"two-point basket", 16, {say("Good!"), say("Got it!"), say("Counts!"), say("Nice shot!"), say("Scores!"), say("Drops in!"), say("Two points!"), say("Knocks it down!"), say("Money!"), say("Good!"), say("Got it!"), say("Counts!"), say("Nice shot!"), say("Scores!"), say("Good!"), say("Scores!")}},
        {"three-point basket", 19, {say("Three!"), say("Nails the three!"), say("It's good!"), say("Bang!"), say("Three points!"), say("From downtown... yes!"), say("Drains the three!"), say("Bingo!"), say("Got the three!"), say("Three!"), say("Nails the three!"), say("It's good!"), say("Bang!"), say("Three points!"), say("Three!"), say("Bang!"), say("It's good!"), say("Splash!"), say("Money from downtown!")}},
        {"layup basket", 4, {say("Lays it in!"), say("Easy two!"), say("Kisses it in!"), say("Lays it in!")}},
        {"event-6 basket", 5, {say("Turnaround, good!"), say("Hook shot, good!"), say("Spins and scores!"), say("Turnaround, good!"), say("Hook shot, good!")}},
        {"dunk kind 1", 8, {say("Slam!"), say("Jam!"), say("Throws it down!"), say("Stuffs it!"), say("Slam!"), say("Jam!"), say("Slam!"), say("Jam!")}},
        {"dunk kind 2", 11, {say("What a dunk!"), say("Monster jam!"), say("Tomahawk!"), say("Rattled the rim!"), say("Big time slam!"), say("Flushes it!"), say("What a dunk!"), say("Monster jam!"), say("Tomahawk!"), say("What a dunk!"), say("Monster jam!")}},
        {"dunk kind 3", 15, {say("Windmill!"), say("Reverse jam!"), say("Look at that!"), say("Spectacular!"), say("Whoa!"), say("Incredible slam!"), say("He flew in!"), say("Off the charts!"), say("Windmill!"), say("Reverse jam!"), say("Look at that!"), say("Spectacular!"), say("Whoa!"), say("Windmill!"), say("Whoa!")}},
        {"dunk kind 4", 13, {say("Double pump!"), say("Around the world!"), say("Three-sixty!"), say("Spins and slams!"), say("Helicopter jam!"), say("Twist and slam!"), say("Double pump!"), say("Around the world!"), say("Three-sixty!"), say("Spins and slams!"), say("Three-sixty!"), say("Helicopter jam!"), say("Double pump!")}},
        {"dunk kind 5", 8, {say("From the sky!"), say("Into orbit!"), say("That's a sky brawl!"), say("Out of this world!"), say("Rim rattler!"), say("From the sky!"), say("Into orbit!"), say("That's a sky brawl!")}},
        {"pass near", 8, {say("Nice pass!"), say("Dishes it!"), say("Finds him!"), say("Nice pass!"), say("Dishes it!"), say("Nice pass!"), nothing, nothing}},
        {"pass far", 8, {say("Long pass!"), say("Full court pass!"), say("Hits him on the run!"), say("Long pass!"), say("Full court pass!"), say("Long pass!"), nothing, nothing}},
        {"big lead", 5, {say("Pulling away!"), say("Running away with it!"), say("Building the lead!"), say("Pulling away!"), say("Pulling away!")}},
        {"bad miss scored", 6, {say("Ugly, but it counts!"), say("Wasn't pretty, but good!"), say("Lucky bounce!"), say("Ugly, but it counts!"), say("Wasn't pretty, but good!"), say("Lucky bounce!")}},
        {"bad miss", 3, {say("Brick!"), say("Clank!"), say("Brick!")}},
        {"knockdown", 10, {say("Down he goes!"), say("Flattened!"), say("Knocked to the floor!"), say("Timber!"), say("Down he goes!"), say("Flattened!"), record(101), nothing, nothing, nothing}},
        {"block", 9, {say("Rejected!"), say("Blocked!"), say("Get that out of here!"), say("Denied!"), say("Swatted!"), say("Rejected!"), say("Blocked!"), say("Get that out of here!"), say("Rejected!")}},
        {"block and hold", 5, {say("Blocks it and keeps it!"), say("Rejected and held!"), say("Pins it!"), say("Blocks it and keeps it!"), say("Pins it!")}},
        {"block and catch", 5, {say("Block and grab!"), say("Swat and snag!"), say("Rips it away!"), say("Block and grab!"), say("Block and grab!")}},
        {"swat", 7, {say("Swatted away!"), say("Sent into the crowd!"), say("Goodbye!"), say("Swatted away!"), say("Sent into the crowd!"), say("Swatted away!"), say("Goodbye!")}},
        {"catch near the hoop", 6, {say("Under the hoop!"), say("Boards it!"), say("Grabs it inside!"), say("Under the hoop!"), say("Boards it!"), say("Grabs it inside!")}},
        {"catch phrase", 6, {say("grabs it!"), say("has it!"), say("comes up with it!"), say("grabs it!"), say("has it!"), record(603)}},
        {"catch repeat", 7, {say("Got it again!"), say("Him again!"), say("Still has it!"), say("Back in his hands!"), say("Got it again!"), say("Him again!"), say("Him again!")}},
        {"interception", 4, {say("Picked off!"), say("Intercepted!"), say("Reads the pass!"), say("Picked off!")}},
        {"steal", 5, {say("Steal!"), say("Strips him!"), say("Picks his pocket!"), say("Steal!"), say("Steal!")}},
        {"dunk on a defender", 3, {say("Right on top of him!"), say("Posterized!"), say("Right on top of him!")}},
        {"loose ball", 11, {say("Loose ball!"), say("Ball's loose!"), say("Scramble!"), say("Who wants it?"), say("Free ball!"), say("Loose ball!"), say("Ball's loose!"), record(605), nothing, nothing, nothing}},
        {"pump fake", 6, {say("Pump fake!"), say("Fakes him out!"), say("Pump fake!"), nothing, nothing, nothing}},
        {"dunk script second", 5, {say("and slams it!"), say("throws it down!"), say("jams it home!"), say("stuffs it in!"), say("with authority!")}},
        {"dunk script first", 10, {say("Takes off!"), say("Goes up!"), say("Look at him fly!"), say("Rises!"), say("In the air!"), say("Flying!"), say("Takes off!"), say("Goes up!"), say("Look at him fly!"), say("Goes up!")}},
        {"dunk call", 8, {say("Going up!"), say("Slam time!"), say("Here it comes!"), say("Watch out!"), say("Big man coming!"), say("Going up!"), say("Slam time!"), say("Here it comes!")}},
        {"swish", 7, {say("Swish!"), say("Nothing but net!"), say("All net!"), say("Swish!"), say("Nothing but net!"), say("Swish!"), say("Nothing but net!")}},
        {"roof-top", 11, {say("Streetball!"), say("Under the city lights!"), say("Rooftop rules!"), say("The city is watching!"), say("Playground legend!"), say("Streetball!"), say("Under the city lights!"), say("Rooftop rules!"), say("Streetball!"), say("Rooftop rules!"), say("The city is watching!")}},
        {"on fire", 7, {say("Blazing!"), say("Red hot!"), say("Smoking!"), say("Burning up!"), say("Can't be stopped!"), say("Blazing!"), say("Red hot!")}},
        {"wide open", 4, {say("Wide open!"), say("Nobody near him!"), say("All alone!"), say("Wide open!")}},
        {"miss", 18, {say("No good!"), say("Off the rim!"), say("Misses!"), say("Won't go!"), say("Rims out!"), say("In and out!"), say("Just missed!"), say("Short!"), say("No good!"), say("Off the rim!"), say("Misses!"), say("Won't go!"), say("Rims out!"), say("No good!"), say("Off the rim!"), record(602), nothing, nothing}},
        {"repeated miss", 6, {say("Cold hand!"), say("Can't buy a basket!"), say("Missing again!"), say("Ice cold!"), say("Cold hand!"), say("Can't buy a basket!")}},
        {"shot-clock violation", 4, {say("Shot clock violation!"), say("Time ran out!"), nothing, nothing}},
    };
    // The same text can stand in several lists, as "Pulls up!" does in "jump shot A" and "jump
    // shot C", so a text doesn't identify its list. Compare texts by content, not by pointer,
    // since C++ doesn't promise that equal literals share an address.
    return v;
}

// Phrases for the side that is ahead. A spoken comment is put together from parts: the row {0,
// "lead by", true} with a difference of 7 gives a team name from the first set, then "lead by",
// then 7. With `number` false the phrase closes the comment by itself.
const std::vector<ScorePhrase>& score_phrases_leading() {
    // The flag and the wording must agree. The five rows with true end in "by", open for the
    // number, and the one with false, "in control!", is a finished phrase. The first name set
    // serves four rows and the second serves two.
    static const std::vector<ScorePhrase> v = {
        {0, "lead by", true},     {1, "up by", true},        {0, "in front by", true},
        {1, "ahead by", true},    {0, "out in front by", true}, {0, "in control!", false},
    };
    return v;
}

// The counterpart for the side that is behind, built from the same three parts. With a difference
// of 4, {1, "down by", true} gives a name from the second set, "down by" and 4, so the difference
// is spoken as a positive amount and the phrase itself tells the direction.
const std::vector<ScorePhrase>& score_phrases_trailing() {
    // Two rows here do without the number, "need a basket!" and "falling behind!", against one in
    // the leading table, so take the flag from the row and not from its position. The name sets
    // alternate, three rows each.
    static const std::vector<ScorePhrase> v = {
        {0, "trail by", true},  {1, "down by", true},          {0, "behind by", true},
        {1, "chasing by", true}, {0, "need a basket!", false}, {1, "falling behind!", false},
    };
    return v;
}

// The position in this vector is the nickname's identity, unlike in fixed_lines(), where each row
// carries its own number. Inserting, removing or sorting names would give every later number a
// different name, so replace a name in its place.
const std::vector<std::string>& created_player_nicknames() {
    // The line breaks are only layout; the index runs straight on, with "Rocket" at 0, "Thunder"
    // at 9 and "Sparky" at 34. These are std::string objects that own their characters, so a
    // pointer from c_str() is good as long as the table is.
    static const std::vector<std::string> v = {
        "Rocket", "Flash",  "Hammer",  "Slick",    "Ace",     "Tank",    "Blaze",   "Jet",     "Spider",
        "Thunder", "Diesel", "Viper",  "Storm",    "Comet",   "Dagger",  "Bolt",    "Chief",   "Bullet",
        "Cyclone", "Hawk",   "Moose",  "Turbo",    "Wizard",  "Shadow",  "Cobra",   "Titan",   "Maverick",
        "Hurricane", "Rebel", "Iceman", "Phantom", "Buzz",    "Dynamo",  "Tiger",   "Sparky",
    };
    return v;
}

}  // namespace snd
