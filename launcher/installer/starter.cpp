#include "launcher/installer/starter.h"

#include <optional>

namespace fs = std::filesystem;

namespace {
// A starter's text around its two words: the path it was laid at and its
// install's.
struct StarterForm {
    std::string_view top, install, end;
};

// The starter laid now. Where the game is not where it looks, it says
// whether an install is running or was stopped there, or that there is
// none; a relative path is taken as it is, never by CDPATH.
constexpr StarterForm kStarter{
    "#!/bin/sh\n"
    "# Starts Skybrawl in its install folder, by the name it was laid down at,\n"
    "# or, for a starter that is not the one laid with it, the one beside it,\n"
    "# else beside the starter each of its links leads to, in turn.\n"
    "# Links on the way are kept: the game takes its folder's name from PWD.\n"
    "laid=",
    "\ninstall=",
    "\nif ! [ \"$0\" -ef \"$laid\" ]; then\n"
    "  starter=$0 links=0\n"
    "  while :; do\n"
    "    case $starter in */*) install=${starter%/*}/../lib/skybrawl ;; *) install=../lib/skybrawl ;; esac\n"
    "    if [ -d \"$install\" ] || ! [ -L \"$starter\" ] || [ \"$links\" -ge 40 ]; then break; fi\n"
    "    to=$(readlink -- \"$starter\")\n"
    "    case $to in\n"
    "      /*) starter=$to ;;\n"
    "      *) case $starter in */*) starter=${starter%/*}/$to ;; *) starter=$to ;; esac ;;\n"
    "    esac\n"
    "    links=$((links + 1))\n"
    "  done\n"
    "fi\n"
    "case $install in /*) ;; *) install=./$install ;; esac\n"
    "cd -- \"$install\" 2>/dev/null || {\n"
    "  if [ -e \"${install%/*}/.skybrawl-installing\" ] || [ -e \"${install%/*}/.skybrawl-aside\" ]; then\n"
    "    echo \"skybrawl: the game is not in its install folder: an install of Skybrawl is running, or was"
    " stopped (install it again)\" >&2\n"
    "  else\n"
    "    echo \"skybrawl: Skybrawl is not installed where this starter looks for it (install it again)\" >&2\n"
    "  fi\n"
    "  exit 1\n"
    "}\n"
    "export PWD\n"
    "exec ./skybrawl\n"};

// Starters laid before, replaced as the installer's own.
constexpr StarterForm kStartersBefore[] = {
    {"#!/bin/sh\n"
     "# Starts Skybrawl in its install folder, by the name it was laid down at,\n"
     "# or, for a starter that is not the one laid with it, the one beside it.\n"
     "# Links on the way are kept: the game takes its folder's name from PWD.\n"
     "laid=",
     "\ninstall=",
     "\nif ! [ \"$0\" -ef \"$laid\" ]; then\n"
     "  case $0 in */*) install=${0%/*}/../lib/skybrawl ;; *) install=../lib/skybrawl ;; esac\n"
     "fi\n"
     "cd -- \"$install\" 2>/dev/null || {\n"
     "  echo \"skybrawl: the game is not in its install folder: an install of Skybrawl is running, or was stopped"
     " (install it again)\" >&2\n"
     "  exit 1\n"
     "}\n"
     "export PWD\n"
     "exec ./skybrawl\n"},
};
// The first starter, which found its install by resolving every link.
constexpr std::string_view kFirstStarter =
    "#!/bin/sh\n"
    "cd \"$(dirname \"$(readlink -f \"$0\")\")/../lib/skybrawl\" 2>/dev/null || {\n"
    "  echo \"skybrawl: the game is not in its install folder: an install of Skybrawl is running, or was stopped"
    " (install it again)\" >&2\n"
    "  exit 1\n"
    "}\n"
    "exec ./skybrawl\n";

// Any bytes as one word of sh.
std::string sh_quoted(std::string_view text) {
    std::string word = "'";
    for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// The word sh_quoted wrote at the start of text, taken off it; nullopt
// where none starts it.
std::optional<std::string> sh_unquoted(std::string_view& text) {
    std::string word;
    while (text.starts_with('\'')) {
        const std::size_t end = text.find('\'', 1);
        if (end == std::string_view::npos) return std::nullopt;
        word.append(text.substr(1, end - 1));
        text.remove_prefix(end + 1);
        if (!text.starts_with("\\'")) return word;
        word += '\'';
        text.remove_prefix(2);
    }
    return std::nullopt;
}

std::string starter_in(const StarterForm& form, std::string_view starter, std::string_view install) {
    return std::string(form.top) + sh_quoted(starter) + std::string(form.install) + sh_quoted(install) +
           std::string(form.end);
}

// Whether text is a starter of that form, for any paths.
bool of_form(const StarterForm& form, std::string_view text) {
    std::string_view rest = text;
    if (!rest.starts_with(form.top)) return false;
    rest.remove_prefix(form.top.size());
    const auto starter = sh_unquoted(rest);
    if (!starter || !rest.starts_with(form.install)) return false;
    rest.remove_prefix(form.install.size());
    const auto install = sh_unquoted(rest);
    return install && text == starter_in(form, *starter, *install);
}
}  // namespace

std::string starter_text(const fs::path& starter, const fs::path& install) {
    return starter_in(kStarter, starter.string(), install.string());
}

bool installers_starter(std::string_view text) {
    if (text == kFirstStarter || of_form(kStarter, text)) return true;
    for (const StarterForm& form : kStartersBefore)
        if (of_form(form, text)) return true;
    return false;
}
