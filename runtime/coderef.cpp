/*
 * Keeps the table that turns code references into functions and back. Registrars fill it during
 * static initialization, and code_asked_for notes the names wanted. Problems found then are only
 * stored; coderef_verify reports them later, so it must run once registration is done. Lookups end
 * in a fatal error on an unknown reference or a wrong kind, while code_known and code_name just
 * answer.
 */
#include "runtime/coderef.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/fatal.h"

namespace {

struct Entry {
    // The pointer is kept, not a copy, so the name must outlive the registry; the macros pass
    // literals.
    const char* name;
    CodeKind kind;
    void (*fn)();
};

struct CodeRegistry {
    std::unordered_map<CodeRef, Entry> by_ref;
    std::unordered_map<void (*)(), CodeRef> by_fn[2];  // by kind
    std::vector<std::string> collisions;
    std::vector<std::pair<const char*, CodeKind>> asked_for;
};

CodeRegistry& registry() {
    // Built on first use, so registrars in any source file can run before this one's own statics
    // are set up.
    static CodeRegistry r;
    return r;
}

const char* kind_name(CodeKind k) { return k == CodeKind::Stretch ? "process stretch" : "routine"; }

const Entry& lookup(CodeRef ref, CodeKind kind) {
    auto& m = registry().by_ref;
    auto it = m.find(ref);
    if (it == m.end()) fatalf("Unknown code reference 0x%08X (expected a %s)", ref, kind_name(kind));
    if (it->second.kind != kind)
        fatalf("Code reference %s is a %s, used as a %s", it->second.name,
               kind_name(it->second.kind), kind_name(kind));
    return it->second;
}

}  // namespace

CodeRegistrar::CodeRegistrar(const char* name, CodeKind kind, void (*fn)()) {
    CodeRegistry& r = registry();
    CodeRef ref = code_hash(name);
    // emplace keeps the first entry of a hash; a later one leaves it untouched and is compared
    // with it below.
    auto [it, fresh] = r.by_ref.emplace(ref, Entry{name, kind, fn});
    // Noted rather than thrown, since an exception leaving a static initializer would end the
    // program without its message.
    if (!fresh && std::string(it->second.name) != name)
        r.collisions.push_back(std::string(it->second.name) + " and " + name);
    if (!fresh && std::string(it->second.name) == name && it->second.fn != fn)
        r.collisions.push_back(std::string(name) + " registered twice");
    // A function registered under two names keeps its first here, so ref_of gives that one, though
    // both references lead to the function.
    r.by_fn[static_cast<int>(kind)].emplace(fn, ref);
}

StretchFn stretch_of(CodeRef ref) {
    return reinterpret_cast<StretchFn>(lookup(ref, CodeKind::Stretch).fn);
}

RoutineFn routine_of(CodeRef ref) { return lookup(ref, CodeKind::Routine).fn; }

static CodeRef ref_of_fn(void (*fn)(), CodeKind kind) {
    auto& m = registry().by_fn[static_cast<int>(kind)];
    auto it = m.find(fn);
    if (it == m.end()) fatalf("Unregistered %s used as a code reference", kind_name(kind));
    return it->second;
}

CodeRef ref_of(StretchFn fn) {
    return ref_of_fn(reinterpret_cast<void (*)()>(fn), CodeKind::Stretch);
}
CodeRef ref_of(RoutineFn fn) { return ref_of_fn(fn, CodeKind::Routine); }

bool code_known(CodeRef ref, CodeKind kind) {
    auto& m = registry().by_ref;
    auto it = m.find(ref);
    return it != m.end() && it->second.kind == kind;
}

const char* code_name(CodeRef ref) {
    auto& m = registry().by_ref;
    auto it = m.find(ref);
    return it == m.end() ? "?" : it->second.name;
}

bool code_asked_for(const char* name, CodeKind kind) {
    registry().asked_for.emplace_back(name, kind);
    // The value only lets a static member's initializer make this call.
    return true;
}

void coderef_verify() {
    CodeRegistry& r = registry();
    if (!r.collisions.empty()) fatal("Code reference names collide: " + r.collisions.front());
    for (auto [name, kind] : r.asked_for) {
        auto it = r.by_ref.find(code_hash(name));
        // The name is compared as well, since a different name could share the hash.
        if (it == r.by_ref.end() || std::string(it->second.name) != name)
            fatalf("The code asks for the %s %s, which nothing defines", kind_name(kind), name);
        if (it->second.kind != kind)
            fatalf("The code asks for %s as a %s, but it is a %s", name, kind_name(kind), kind_name(it->second.kind));
    }
}
