// The game's installer: copies the game and its data from the CD, the
// installer's own folder, to ~/.local/lib/skybrawl, puts a starter in
// ~/.local/bin, then writes the registry key by which the launcher knows the
// game is installed (install.h), and last the desktop's menu entry and icon.
// It writes nothing on the CD, which may be
// read-only. The player's records and settings are in the user's data
// folder, where no install reaches.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "launcher/installer/install.h"
#include "launcher/installer/step_failed.h"
#include "platform/data_folder.h"
#include "platform/install_file.h"
#include "platform/message_text.h"
#include "platform/platform.h"
#include "platform/programs.h"

namespace {
namespace fs = std::filesystem;

int fail(const std::string& text) {
    platform().message_box(text, "Skybrawl Install", MsgBoxButtons::ok);
    return 1;
}

// Where the install put what it cleared out of the earlier one, and what
// it left: a line each. After a failure, each player's file moved is named,
// as some may not have been.
std::string cleared_lines(const ClearedOut& cleared, bool whole) {
    std::string text;
    const std::string data = shown_text(user_data_folder());
    bool told = false;
    for (const MovedFile& m : cleared.players_files) {
        if (m.renamed)
            text += "\nThe earlier install's " + shown_text(m.from.string()) + " is now " + shown_text(m.to.string()) +
                    ", which the game does not read: " + data + " had a file of its name already.";
        else if (!whole)
            text += "\nThe earlier install's " + shown_text(m.from.string()) + " is now " + shown_text(m.to.string()) +
                    ".";
        else if (!told)
            text += "\nThe earlier install's records and settings are now in " + data + ".";
        told = told || (!m.renamed && whole);
    }
    if (cleared.list_damaged)
        text += "\nThe earlier install's list of what it laid down was damaged: of what it does not list, only files "
                "identical to the CD's were removed.";
    else if (cleared.list_unended)
        text += "\nThe earlier install's list of what it laid down is from before lists said where they end, so a cut "
                "could not be told: of what it does not list, only files identical to the CD's were removed.";
    if (!cleared.others.empty())
        text += "\nWhat else the earlier install held is now in " + shown_text(cleared.others.string()) + ".";
    for (const std::string& left : cleared.left) text += "\n" + left;
    return text;
}
}  // namespace

int main() {
    try {
        platform_init();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Skybrawl Install: %s\n", e.what());
        return 1;
    }
    // A file-size limit is told as the failed write it makes, as a full disk is.
    std::signal(SIGXFSZ, SIG_IGN);
    const char* home = std::getenv("HOME");
    if (!home || *home != '/') return fail("Skybrawl cannot be installed: there is no home folder.");
    const std::string prefix = std::string(home) + "/.local";
    GameInstall install(program_folder(), prefix);
    std::string step;
    try {
        install.run();
    } catch (const AnotherInstallRuns&) {
        return fail("Another install of Skybrawl is running; this one changes nothing.");
    } catch (const fs::filesystem_error& e) {
        step = failed(e.path1(), e.code()).text;
    } catch (const StepFailed& e) {
        step = e.text;
    }
    if (!step.empty())
        return fail("Skybrawl could not be installed into " + shown_text(prefix) + ".\n" + step + "\n" +
                    install.outcome() + cleared_lines(install.cleared(), false));
    // What the install moved aside of the player's, or could not lay.
    std::string besides;
    if (!install.starter_kept().empty())
        besides = "\nThe starter that was there, not the installer's, is now " +
                  shown_text(install.starter_kept().string()) + ".";
    for (const fs::path& kept : install.desktop_kept())
        besides += "\nThe file that was where the menu entry or icon goes, not the installer's, is now " +
                   shown_text(kept.string()) + ".";
    for (const std::string& problem : install.desktop_problems())
        besides += "\nThe desktop's menu entry or icon is not laid: " + problem;
    if (install.earlier_data_damaged())
        besides += "\nThe earlier install's " + std::string(install_file_name) +
                   " names its data folder by a damaged line, so nothing was taken from there: if the earlier "
                   "game kept records and settings elsewhere, move them into " +
                   shown_text(user_data_folder()) + ".";
    platform().message_box("Skybrawl is installed. Start it with " + shown_text(prefix) + "/bin/skybrawl." + besides +
                               cleared_lines(install.cleared(), true),
                           "Skybrawl Install", MsgBoxButtons::ok);
    platform_shutdown();
    return 0;
}
