// Code references: a routine that data or the scheduler can hold is
// registered once under its name; its reference is a fixed 32-bit hash of
// the name in 0x40000000-0x7FFFFFFF, so it never looks like a game address
// and the content generator can write the same value by name.
#pragma once
#include <cstddef>
#include <string_view>

#include "runtime/types.h"

struct Flow;
using StretchFn = Flow (*)();   // a stretch of process code (ends in a Flow)
using RoutineFn = void (*)();   // a plain routine (never sleeps)

enum class CodeKind : u8 { Stretch, Routine };

constexpr CodeRef code_hash(std::string_view name) {
    u32 h = 2166136261u;  // FNV-1a
    for (char c : name) {
        h ^= static_cast<u8>(c);
        h *= 16777619u;
    }
    return 0x40000000u | (h & 0x3FFFFFFFu);
}
// The reference of a name, unchecked: for data and tests. The game's own
// code asks with "name"_routine or "name"_stretch (below).
constexpr CodeRef code_ref(std::string_view name) { return code_hash(name); }
constexpr bool is_code_ref(u32 v) { return (v & 0xC0000000u) == 0x40000000u; }

// A routine or stretch the code asks for by name, where the libraries below
// it call up or a part calls another by name: "end_of_quarter_buyin"_stretch,
// "show_overhead_marker"_routine. The value is the name's reference, usable
// in constant tables; each distinct name and kind asked for is noted before
// main, and the start-up check (coderef_verify) fails naming the first that
// nothing registers with that kind, so a renamed or missing routine is never
// a silent no-op.
template <std::size_t N>
struct CodeName {
    char text[N];
    consteval CodeName(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
    }
};
bool code_asked_for(const char* name, CodeKind kind);
template <CodeName Name, CodeKind Kind>
struct CodeAskedFor {
    static inline const bool noted = code_asked_for(Name.text, Kind);
};
template <CodeName Name>
constexpr CodeRef operator""_routine() {
    static_cast<void>(&CodeAskedFor<Name, CodeKind::Routine>::noted);
    return code_hash(Name.text);
}
template <CodeName Name>
constexpr CodeRef operator""_stretch() {
    static_cast<void>(&CodeAskedFor<Name, CodeKind::Stretch>::noted);
    return code_hash(Name.text);
}

struct CodeRegistrar {
    CodeRegistrar(const char* name, CodeKind kind, void (*fn)());
};

// Lookups; a reference that is unknown or of another kind is a fatal error
// naming what was expected.
StretchFn stretch_of(CodeRef ref);
RoutineFn routine_of(CodeRef ref);
CodeRef ref_of(StretchFn fn);
CodeRef ref_of(RoutineFn fn);
bool code_known(CodeRef ref, CodeKind kind);
const char* code_name(CodeRef ref);  // "?" when unknown
inline void call_routine(CodeRef ref) { routine_of(ref)(); }

// Start-up check: no two registered names share a hash, and every name the
// code asks for is registered with the kind it is asked for as.
void coderef_verify();

#define SB_CAT2(a, b) a##b
#define SB_CAT(a, b) SB_CAT2(a, b)

// Defines and registers a stretch: STRETCH(name) { ... return proc_sleep(...); }
#define STRETCH(name)                                                           \
    Flow name();                                                                \
    static const CodeRegistrar SB_CAT(name, _registrar)(                        \
        #name, CodeKind::Stretch, reinterpret_cast<void (*)()>(&name));          \
    Flow name()

// Defines and registers a plain routine: ROUTINE(name) { ... }
#define ROUTINE(name)                                                           \
    void name();                                                                \
    static const CodeRegistrar SB_CAT(name, _registrar)(#name, CodeKind::Routine, \
                                                        &name);                 \
    void name()

// Registers an existing routine or stretch under a second name: one body
// entered both ways.
#define REGISTER_CODE_AS(alias, fn, kind)                                       \
    static const CodeRegistrar SB_CAT(alias, _registrar)(                       \
        #alias, kind, reinterpret_cast<void (*)()>(&fn))
