// The program's entry: application-data folder, log start, random seed, the game's main function.
#include "core/Entry.h"

#include <ctime>

#include "core/FileSystem.h"
#include "core/NameConstants.h"
#include "core/Random.h"
#include "core/cCrashHandler.h"
#include "core/cLog.h"
#include "platform/PlatformShell.h"

std::string findAppDataFolder() {
    std::string folder = platform::environmentVariable("XDG_DATA_HOME");
    if (folder.empty() || folder[0] != '/') {
        const std::string home = platform::homeFolder();
        if (home.empty()) return std::string();
        folder = home;
        if (folder.back() != '/') folder += '/';
        folder += ".local/share";
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!platform::makeFolders(folder, 0700)) return std::string();
    return folder;
}

int WinMain(void* instance, void* /*previous*/, char* commandLine, int showCommand, GameMainFunction gameMain,
            const std::vector<std::string>* arguments) {
    // The fixed names were interned before any other initializer; referring to them here also
    // keeps their object file in the program.
    (void)startup::fixedNameCount();

    std::string appData = findAppDataFolder();
    if (appData.empty()) appData = getCurrentDirectory();
    setAppDataFolder(appData);
    cLog::init();
    if (appData.empty() || (appData.back() != '/' && appData.back() != '\\')) appData += '/';
    setAppDataFolder(appData);
    // A crash report from here on goes where the log went.
    refreshCrashReportFolders();

    WinMainArgs args;
    args.instance = instance;
    args.showCommand = showCommand;
    args.commandLine = commandLine;
    args.hostWindow = nullptr;
    args.arguments = arguments;

    randomSeed(static_cast<u32>(std::time(nullptr)));
    return gameMain ? gameMain(args) : 0;
}

int runEntry(int argc, char** argv, GameMainFunction gameMain) {
    // The words go on as they were given: joined and split again, an argument holding a blank or a
    // quote would not come back whole. The joined text is only the command line's text.
    std::vector<std::string> arguments;
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return WinMain(nullptr, nullptr, commandLine.data(), kShowDefault, gameMain, &arguments);
}
