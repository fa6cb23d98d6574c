// The generated sound tables as the build made them: record families,
// script shapes and counts, the sample file they play from, the speech
// tables' sizes and what their entries point at; and the generator's
// refusal of scripts the player could not play safely.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "content/sound_records.h"
#include "content/table_image.h"
#include "runtime/coderef.h"
#include "tools/contentgen/image_builder.h"
#include "tools/contentgen/sound/sound_layout.h"

namespace {

// Takes the size from the sample file itself, so that the size stored in the image can be held
// against it. file_size throws when the file cannot be found.
u32 snd_bytes() { return static_cast<u32>(std::filesystem::file_size(std::string(SKYBRAWL_GAMEDATA) + "/SND.bin")); }

// Gives the sound tests an installed image and readers for a call record. A record is three words:
// channel and priority packed in the first, a number at offset 4, and the target at offset 8.
class SoundTables : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The reset comes first so that the suite does not read an image left by an earlier suite
        // in the same process.
        table_image_reset_for_tests();
        table_image_install_embedded();
    }
    static Addr call(u32 n) { return table_record("SoundCallTable", n); }
    static u32 channel(Addr rec) { return mem_u32(rec) & kSoundChannelMask; }
    // The priority lies above the low four bits, so 0x7002 gives 0x700, or 1792. The cast makes
    // the shift signed, so a word with its top bit set gives a negative priority.
    static s32 priority(Addr rec) { return static_cast<s32>(mem_u32(rec)) >> 4; }
    // For calls 0 to 19 this is a song number and must not be followed as an address; for the
    // other calls it is the address of a script.
    static Addr target(Addr rec) { return mem_u32(rec + 8); }
};

// Steps of a laid-out script, up to its end or jump: code and address.
std::vector<std::pair<u32, Addr>> steps_of(Addr script) {
    // Bytes a step takes, indexed by its code and counting the code word. A play step, for
    // example, has five words and takes 20.
    static const u32 size[8] = {8, 16, 16, 20, 20, 12, 8, 4};
    std::vector<std::pair<u32, Addr>> out;
    // The walk starts 8 bytes in, past the kind and the first delay. A code above kStepEnd breaks
    // out before the loop's increment could use it as an index into size, so the table is not read
    // past its end.
    for (Addr at = script + 8;; at += size[mem_u32(at)]) {
        const u32 code = mem_u32(at);
        if (code > kStepEnd) break;
        out.push_back({code, at});
        // A jump or an end is recorded and then stops the walk, so a looping script is not
        // followed round. This relies on those two having the highest codes.
        if (code >= kStepJump) break;
    }
    return out;
}

TEST_F(SoundTables, RecordFamiliesAndTellingRecords) {
    ASSERT_EQ(table_record_count("SoundCallTable"), 608u);
    // 608 records of 12 bytes each.
    EXPECT_EQ(table_size("SoundCallTable"), 7296u);
    const u32 songs[20] = {0, 3, 5, 5, 5, 7, 11, 13, 14, 14, 18, 19, 24, 25, 39, 51, 51, 51, 51, 53};
    // Holds the start of each script, so that a target pointing into the middle of one is caught
    // as well.
    std::set<Addr> scripts;
    for (u32 n = 0; n < table_record_count("SoundScriptTable"); ++n) scripts.insert(table_record("SoundScriptTable", n));
    for (u32 n = 0; n < 608; ++n) {
        const Addr r = call(n);
        EXPECT_EQ(mem_u32(r) & kSoundHoldBit, 0u) << n;
        if (n < 20) {
            EXPECT_EQ(mem_u32(r), 0x100u) << n;
            EXPECT_EQ(mem_u32(r + 4), 100u) << n;
            EXPECT_EQ(target(r), songs[n]) << n;
            // The checks below read through the target, which for a song is not an address.
            continue;
        }
        // An assertion, because the next line reads from the target.
        ASSERT_TRUE(scripts.count(target(r))) << n;
        const u32 kind = mem_u32(target(r));
        // Calls 218 to 597 are the speech calls; the later tests use the same bounds.
        if (n >= 218 && n <= 597) {
            EXPECT_TRUE(channel(r) == 0 || channel(r) == 5) << n;
            EXPECT_EQ(kind, kSpeechScriptKind) << n;
        } else if (n >= 601) {
            EXPECT_EQ(steps_of(target(r)).size(), 1u) << n;  // the empty script
        } else {
            // The remaining calls are 20 to 217 and 598 to 600.
            EXPECT_TRUE(channel(r) >= 1 && channel(r) <= 5) << n;
            EXPECT_NE(kind, 0u) << n;
        }
        if (n >= 598 && n <= 600) { EXPECT_EQ(priority(r), 832) << n; }
        if (n < 601) { EXPECT_GT(mem_u32(r + 4), 0u) << n; }
    }
    for (u32 n : {20, 21, 22, 23}) EXPECT_EQ(mem_u32(call(n)), 0x4323u);
    for (u32 n : {32, 33, 34, 47, 48, 49}) EXPECT_EQ(mem_u32(call(n)), 0x4313u);
    EXPECT_EQ(mem_u32(call(58)), 0x7002u);
    EXPECT_EQ(mem_u32(call(60)), 0x7002u);
    EXPECT_EQ(mem_u32(call(59)), 0x7102u);
    EXPECT_EQ(mem_u32(call(185)), 0x8501u);
    // The stop of the crowd loops stops buffer 1.
    const auto stop = steps_of(target(call(59)));
    // The stop step and the end step, which steps_of() counts too.
    ASSERT_EQ(stop.size(), 2u);
    EXPECT_EQ(stop[0].first, kStepStop);
    EXPECT_EQ(mem_u32(stop[0].second + 4), 1u);
}

TEST_F(SoundTables, ScriptShapesCountsAndTheSampleFile) {
    ASSERT_EQ(table_record_count("SoundScriptTable"), 1183u);
    EXPECT_EQ(table_size("SoundScriptTable"), 67020u);
    const u32 size = snd_bytes();
    // An image and a sample file from different builds would disagree here.
    EXPECT_EQ(mem_u32(table_addr("snd_size")), size);
    std::map<u32, int> codes;
    int speech = 0;
    // The set sorts the ranges by offset and folds repeats into one, so two scripts may play the
    // same bytes without being taken for an overlap below.
    std::set<std::pair<u32, u32>> ranges;
    for (u32 n = 0; n < 1183; ++n) {
        const Addr s = table_record("SoundScriptTable", n);
        EXPECT_EQ(mem_u32(s + 4), 0u) << n;  // first delay
        speech += mem_u32(s) == kSpeechScriptKind;
        if (n < 3) {
            EXPECT_EQ(mem_u32(s), 0u);
            // Kind, first delay and a lone end step make 12 bytes.
            EXPECT_EQ(table_record("SoundScriptTable", n + 1) - s, 12u);
        }
        for (auto [code, at] : steps_of(s)) {
            ++codes[code];
            if (code == kStepPlay) {
                const u32 off = mem_u32(at + 8), len = mem_u32(at + 12);
                EXPECT_LE(len, 25000u);
                // The sum is taken in 64 bits, so a huge offset cannot wrap round and seem to fit.
                EXPECT_LE(u64(off) + len, size);
                ranges.insert({off, len});
            }
        }
    }
    EXPECT_EQ(speech, 1023);
    // The 1181 ends and 2 jumps add up to the 1183 scripts, because a walk stops at the first of
    // either.
    const std::map<u32, int> want = {{kStepNothing, 2}, {kStepSetVolume, 1179}, {kStepFadeOut, 18}, {kStepRamp, 7},
                                     {kStepPlay, 1674}, {kStepStop, 1}, {kStepJump, 2}, {kStepEnd, 1181}};
    EXPECT_EQ(codes, want);
    // The ranges cover the sample file exactly, without gap or overlap.
    u32 at = 0;
    // Each range must begin where the last one ended, starting from 0. A gap makes off larger than
    // at, an overlap makes it smaller.
    for (auto [off, len] : ranges) {
        EXPECT_EQ(off, at);
        at = off + len;
    }
    // Samples left unplayed at the end of the file would show up here.
    EXPECT_EQ(at, size);
}

TEST_F(SoundTables, MenuSoundsAndTheGreeting) {
    ASSERT_EQ(table_size("MenuSoundList"), 20u);
    // Length of the sample that each menu sound plays, in list order.
    const u32 bytes[5] = {2460, 4346, 2124, 4426, 4183};
    for (u32 k = 0; k < 5; ++k) {
        const Addr s = mem_u32(table_addr("MenuSoundList") + 4 * k);
        EXPECT_EQ(mem_u32(s), 1u);
        const auto st = steps_of(s);
        // An assertion, since the steps are indexed below: volume, play, end.
        ASSERT_EQ(st.size(), 3u);
        EXPECT_EQ(st[0].first, kStepSetVolume);
        EXPECT_EQ(mem_u32(st[0].second + 4), 0u);
        EXPECT_EQ(mem_u32(st[0].second + 8), 100u);
        EXPECT_EQ(st[1].first, kStepPlay);
        EXPECT_EQ(mem_u32(st[1].second + 12), bytes[k]);
    }
    // A chain entry is 6 bytes, a call address and a 16-bit word. The first entry's word is the
    // wait of 67 before the second line, and a negative word closes the chain.
    const Addr chain = table_addr("pregame_speech_chain");
    EXPECT_EQ(mem_u32(chain), call(558));
    EXPECT_EQ(mem_s16(chain + 4), 67);
    EXPECT_EQ(mem_u32(chain + 6), call(559));
    EXPECT_LT(mem_s16(chain + 10), 0);
    // The first line is over before the second comes, or it would refuse it.
    EXPECT_LE(mem_u32(call(558) + 4), 67u);
}

TEST_F(SoundTables, SpeechTablesSizesAndWhatTheyPointAt) {
    const std::map<std::string, u32> sizes = {{"HiddenNameSpeechTable", 684},  {"NicknameSpeechList", 296},
                                              {"PlayerNameSpeechTable", 5220}, {"HiddenPlayerSpeechTable", 1368},
                                              {"TeamNameSpeechTable", 1116},   {"NumberSpeechTable", 720},
                                              {"SpeechChoiceList", 1948},      {"ScoreSpeechTable", 96},
                                              {"SpeechSequenceList", 66}};
    for (const auto& [t, n] : sizes) EXPECT_EQ(table_size(t), n) << t;
    // The remainder test makes sure that the address is the start of a 12-byte record and not
    // merely somewhere between the first and last speech call.
    auto is_speech_call = [&](Addr a) {
        return a >= call(218) && a <= call(597) && (a - call(0)) % 12 == 0;
    };
    const Addr nick = table_addr("NicknameSpeechList");
    // 74 addresses of 4 bytes fill the 296 bytes checked above.
    for (u32 k = 0; k < 74; ++k) EXPECT_TRUE(is_speech_call(mem_u32(nick + 4 * k))) << k;
    // The records of the name tables play speech on buffer 4, or nothing.
    int empty = 0;
    for (const char* t : {"HiddenNameSpeechTable", "PlayerNameSpeechTable", "HiddenPlayerSpeechTable", "TeamNameSpeechTable",
                          "NumberSpeechTable"})
        for (u32 n = 0; n < table_record_count(t); ++n) {
            const Addr r = table_record(t, n);
            const u32 kind = mem_u32(target(r));
            EXPECT_TRUE(kind == kSpeechScriptKind || kind == 0) << t << " " << n;
            // Counts the records of this table whose script has kind 0 and so says nothing.
            if (std::string(t) == "HiddenPlayerSpeechTable") empty += kind == 0;
            if (std::string(t) == "PlayerNameSpeechTable" || std::string(t) == "NumberSpeechTable") { EXPECT_EQ(kind, kSpeechScriptKind); }
        }
    EXPECT_EQ(empty, 28);
    // Choice lists: record addresses of the call table or nothing; the
    // sequence lists name sequences of SpeechSequenceList; routine tables
    // lie where the announcer reads them.
    ASSERT_EQ(table_record_count("SpeechChoiceList"), 59u);
    // Starts of the five sequences, which the sequence lists must match exactly.
    std::set<Addr> seqs;
    for (u32 s = 0; s < 5; ++s) seqs.insert(table_record("SpeechSequenceList", s));
    const Addr end = table_addr("SpeechChoiceList") + 1948;
    for (u32 k = 0; k < 59; ++k) {
        // A list has no length of its own here: it runs up to the start of the next one, and the
        // last runs to the end of the table at byte 1948.
        const Addr a = table_record("SpeechChoiceList", k), b = k + 1 < 59 ? table_record("SpeechChoiceList", k + 1) : end;
        const bool sequences = k == 50 || k == 51 || k == 52;
        const bool routines = k == 3 || k == 14 || k == 22;
        for (Addr e = a; e < b; e += 4) {
            const u32 v = mem_u32(e);
            // The two sides must agree, so a zero anywhere else in a routine list fails, and so
            // does a routine in the first word of list 22.
            if (routines) {
                // The announcer's routines; only the dunk table's kind 0 is empty.
                EXPECT_EQ(v == 0, k == 22 && e == a) << k;
                if (v) { EXPECT_TRUE(code_known(v, CodeKind::Routine)) << k; }
            } else if (sequences) {
                // A zero is not accepted in these lists, unlike in the call lists below.
                EXPECT_TRUE(seqs.count(v)) << k;
            } else if (v) {
                EXPECT_TRUE(v >= call(0) && v <= call(607) && (v - call(0)) % 12 == 0) << k;
            }
        }
    }
    // These names are second ways into lists 3, 14 and 22. Adding or removing a list before them
    // shifts the indices used here.
    EXPECT_EQ(table_addr("ShotSpeechRoutineTable"), table_record("SpeechChoiceList", 3));
    EXPECT_EQ(table_addr("BasketSpeechRoutineTable"), table_record("SpeechChoiceList", 14));
    EXPECT_EQ(table_addr("DunkCommentRoutineTable"), table_record("SpeechChoiceList", 22));
    // Score comments: set word 0 or 1; the number follows but where the
    // phrase says it all.
    for (u32 k = 0; k < 12; ++k) {
        // An entry is 8 bytes: a 16-bit word, a call address at offset 2 and a 16-bit word at
        // offset 6.
        const Addr e = table_record("ScoreSpeechTable", k);
        EXPECT_TRUE(mem_s16(e) == 0 || mem_s16(e) == 1);
        EXPECT_TRUE(is_speech_call(mem_u32(e + 2)));
        EXPECT_EQ(mem_s16(e + 6), (k == 5 || k >= 10) ? -1 : 0) << k;
    }
    const Addr seq4 = table_record("SpeechSequenceList", 3);
    EXPECT_EQ(mem_u32(seq4), call(110));
    EXPECT_EQ(mem_s16(seq4 + 4), 102);
}

// The checks the generator runs on every script before it writes the
// image, on small scripts of their own.
TEST(SoundScriptChecks, RefuseWhatThePlayerCannotPlay) {
    using namespace snd;
    // One script to try, with the verdict expected of check_script().
    struct Case {
        const char* what;
        std::vector<u32> words;  // after the header
        bool ok;
    };
    // The pretended sample file ends at 1000: a play of 990 bytes from offset 10 just fits, one of
    // 991 does not.
    const u32 size = 1000;
    const Case cases[] = {
        {"set, play, end", {kStepSetVolume, 0, 100, 0, kStepPlay, 0, 10, 990, 5, kStepEnd}, true},
        {"play past the file", {kStepPlay, 0, 10, 991, 5, kStepEnd}, false},
        {"play longer than a buffer", {kStepPlay, 0, 0, 25001, 5, kStepEnd}, false},
        {"empty play", {kStepPlay, 0, 0, 0, 5, kStepEnd}, false},
        {"no end", {kStepSetVolume, 0, 100, 0}, false},
        {"unknown step", {9, kStepEnd}, false},
        {"fade over no time", {kStepFadeOut, 0, 0, 0, kStepEnd}, false},
    };
    for (const Case& c : cases) {
        ImageBuilder img;
        const Addr s = img.here();
        // The header that the cases leave out: kind 1 and no first delay.
        img.put_u32(1), img.put_u32(0);
        for (u32 w : c.words) img.put_u32(w);
        // Taken after the last word, so s and e enclose exactly this script. The case without an
        // end step depends on that bound.
        const Addr e = img.here();
        bool refused = false;
        try {
            check_script(img, s, e, size);
        } catch (const std::runtime_error&) {
            refused = true;
        }
        // A std::runtime_error is the one sign of refusal; an exception of another type is not
        // caught here and fails the test.
        EXPECT_EQ(refused, !c.ok) << c.what;
    }
    // A loop: the jump must land on a delay word of its own script.
    for (int land : {0, 1, 2}) {
        ImageBuilder img;
        const Addr s = img.here();
        img.put_u32(2), img.put_u32(0);
        img.put_u32(kStepNothing);
        // Remembers where the delay of the first step lies, the one target that the jump below may
        // have.
        const Addr delay = img.here();
        img.put_u32(0);
        img.put_u32(kStepPlay), img.put_u32(1), img.put_u32(0), img.put_u32(100), img.put_u32(3);
        // Land 0 aims at that delay, 1 at the word after it, which is the code of the play step,
        // and 2 at a place before the script.
        img.put_u32(kStepJump), img.put_u32(land == 0 ? delay : land == 1 ? delay + 4 : s - 8);
        img.put_u32(0), img.put_u32(kStepEnd);
        bool refused = false;
        try {
            check_script(img, s, img.here(), size);
        } catch (const std::runtime_error&) {
            refused = true;
        }
        EXPECT_EQ(refused, land != 0) << land;
    }
    // A call's script plays its channel's buffer: 1-4 own 0-3, 0 and 5 the
    // speech buffer; buffers outside 0-4 touch nothing.
    for (auto [ch, buffer, ok] : {std::tuple{2u, 1, true}, {2u, 0, false}, {0u, 4, true}, {5u, 4, true}, {0u, 2, false},
                                  {3u, -1, true}}) {
        ImageBuilder img;
        const Addr rec = img.here();
        // The record is 12 bytes and the script follows it directly, hence the target rec + 12.
        // The first word packs priority 16 with the channel.
        img.put_u32(16 << 4 | ch), img.put_u32(10), img.put_u32(rec + 12);
        // Channels 0 and 5 both get script kind 5, the others a kind equal to their channel.
        img.put_u32(ch == 0 || ch == 5 ? 5 : ch), img.put_u32(0);
        // Buffer -1 is stored as 0xFFFFFFFF, which lies outside 0 to 4 and is therefore accepted
        // on channel 3.
        img.put_u32(kStepSetVolume), img.put_u32(static_cast<u32>(buffer)), img.put_u32(100), img.put_u32(0);
        img.put_u32(kStepEnd);
        bool refused = false;
        try {
            check_call_buffers(img, rec, img.here());
        } catch (const std::runtime_error&) {
            refused = true;
        }
        // Channel 2 owns buffer 1, so naming buffer 1 passes and buffer 0 is refused.
        EXPECT_EQ(refused, !ok) << ch << " " << buffer;
    }
}

}  // namespace
