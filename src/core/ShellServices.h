// Shell services: opening web addresses and documents, the user's documents and pictures folders,
// wallpaper and screensaver files, the system language, and running a callback under a catch-all.
#pragma once

#include <string>
#include <vector>

#include "core/cSharedPtr.h"

class cStream;

// Opens an http or https address in the user's browser (xdg-open, started without a shell).
// Anything else is refused and logged; see isOpenableUrl.
void openUrl(const std::string& url);
// Opens an existing local file with its default program (xdg-open, started without a shell). A path
// that does not name an existing regular file is refused and logged.
void openFile(const std::string& path);

// The longest address openUrl accepts, in bytes.
constexpr size_t kMaxUrlLength = 2048;
// True for an address openUrl hands on: "http://" or "https://" (any case) followed by a host, at
// most kMaxUrlLength bytes, with no control character and no space.
bool isOpenableUrl(const std::string& url);

// Calls fn with the argument 0 (its signature is void(void*)) inside a catch-all. False when an
// exception left the call; true otherwise, also when fn is empty.
bool invokeGuarded(const cSharedPtr<cDelegateBase>& fn);

// The name of a platform-specific child of the data configuration's "fonts" element: none here.
std::string getPlatformConfigName();

// The user's documents and pictures folders, with a trailing '/': the XDG user folder when
// user-dirs.dirs names an existing one, else the home folder; empty when there is no home folder
// (new files then go to the current folder).
std::string getDocumentsFolder();
std::string getPicturesFolder();
// Reads one XDG_*_DIR entry of a user-dirs.dirs text: "$HOME/..." (or "${HOME}/...") expanded with
// home, or an absolute path; the last assignment wins. Empty when the key is missing or its value is
// neither.
std::string parseUserDirs(const std::string& fileText, const std::string& key, const std::string& home);

// The game's own folder inside the user's documents and pictures folders. The files the game hands
// to the player go there, so a file of the same name that the player keeps beside it is never
// replaced.
constexpr const char* kGameFilesFolder = "Velmor";
// userFolder + kGameFilesFolder + "/", created when missing (a failure is logged).
std::string gameFolderIn(const std::string& userFolder);

// Each of these writes through a temporary file renamed over the old one, and returns an empty text
// (the failure logged) when a name is not a plain file name or the file could not be written; an
// earlier file of the name is then left as it was.
// Writes data whole into the game's folder in the documents folder under name; returns that folder
// (not the file's path).
std::string saveToDocuments(cStream& data, const std::string& name);
// Writes image as name + ".bmp" into the game's folder in the pictures folder, makes it the desktop
// background (stretched) where the desktop offers a standard command for it, and returns that folder.
// installed, when given, tells whether the desktop took the picture (false when it was only saved).
std::string setWallpaper(const std::string& name, cStream& image, bool* installed = nullptr);
// Writes name + ".scr" and name + "_data.dat" into the game's folder in the pictures folder and
// returns that folder. This system has no screensaver installer; the files are only written.
std::string installScreensaver(const std::string& name, cStream& program, cStream& data);

// The system language as a lower-case three-letter code ("enu", "deu", ...), from LC_ALL, LC_MESSAGES
// or LANG, whichever is set first.
std::string getSystemLanguage();
// The three-letter code of a POSIX locale name such as "de_DE.UTF-8" ("deu"). A language without a
// known country gives its main code; "C", "POSIX", empty and unknown languages give "enu".
std::string languageCodeForLocale(const std::string& locale);
// A copy with every UTF-16 unit lower-cased by toLowerUnit, whatever the process's locale.
std::u16string toLowerWide(const std::u16string& text);

// Tests replace the starting of helper programs (xdg-open, gsettings) with a runner of their own.
// It receives the argument vector and whether the caller waits for the program, and returns 0 or an
// errno. Null restores the real runner.
using ProgramRunner = int (*)(const std::vector<std::string>& argv, bool wait);
void setProgramRunnerForTesting(ProgramRunner runner);
