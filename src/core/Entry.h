// The program's entry: finds the application-data folder, starts the log, seeds the random
// generator and hands over to the game's main function.
#pragma once

#include <string>
#include <vector>

// What the entry hands to the game's main function and on to the window.
struct WinMainArgs {
    void* instance = nullptr;            // the module instance (none on this platform)
    int showCommand = 0;                 // how the first window is shown
    const char* commandLine = nullptr;   // the program's arguments as one text, without its name
    void* hostWindow = nullptr;          // always null
    // The program's arguments one by one, each whole (blanks and quotes included), when the entry
    // has them; null when there is only the text above, which is then split into words.
    const std::vector<std::string>* arguments = nullptr;
};

// The show command a program started normally receives.
constexpr int kShowDefault = 10;

using GameMainFunction = int (*)(const WinMainArgs& args);

// The entry proper: sets the application-data folder, starts the log, seeds the random generator
// with the current time and returns what gameMain returns. previous is ignored; arguments, when
// given, reach gameMain as the arguments one by one.
int WinMain(void* instance, void* previous, char* commandLine, int showCommand, GameMainFunction gameMain,
            const std::vector<std::string>* arguments = nullptr);

// Called by main: hands the arguments after the program's name to WinMain one by one (and joined by
// blanks as the command line's text) with the default show command.
int runEntry(int argc, char** argv, GameMainFunction gameMain);

// The per-user application-data folder without a trailing separator: $XDG_DATA_HOME when it is an
// absolute path, else $HOME/.local/share; created (mode 0700) when missing. Empty when there is no
// home folder or the folder cannot be made.
std::string findAppDataFolder();
