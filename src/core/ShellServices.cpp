// Shell services: "open" for web addresses and documents, user folders, wallpaper and screensaver
// files, the system language code and the guarded call.
#include "core/ShellServices.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include "core/StringUtils.h"
#include "core/cLog.h"
#include "core/cStream.h"
#include "platform/PlatformFiles.h"
#include "platform/PlatformShell.h"

namespace {

ProgramRunner g_runner = nullptr;

// Starts a helper program through the test runner when one is set, else for real.
int runProgram(const std::vector<std::string>& argv, bool wait) {
    if (g_runner) return g_runner(argv, wait);
    if (!wait) return platform::startDetached(argv);
    int status = -1;
    const int error = platform::runAndWait(argv, &status);
    if (error != 0) return error;
    return status == 0 ? 0 : -1;
}

// Control characters become '?', so a refused text cannot break the log's lines; a long text is
// cut short, so the rest of its message still fits the log's entry.
std::string printable(const std::string& text) {
    constexpr size_t kShown = 256;
    std::string out = text.size() > kShown ? text.substr(0, kShown) + "..." : text;
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = '?';
    }
    return out;
}

bool hasControlCharacter(const std::string& text) {
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return true;
    }
    return false;
}

bool startsWithNoCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= text.size()) return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

void logOpenFailure(const std::string& what, int error) {
    VLOG(kLogPlain, "Error execute file '%s' [errno: 0x%08X]", printable(what).c_str(), static_cast<unsigned>(error));
}

// Starts xdg-open with one argument and logs the outcome.
void launchOpen(const std::string& target) {
    const int error = runProgram({"xdg-open", target}, false);
    if (error != 0) {
        logOpenFailure(target, error);
        return;
    }
    VLOG(kLogPlain, "URL Exec succeeded. URL: '%s'", target.c_str());
    // Give the browser a moment to take over before the caller goes on (typically to exit).
    if (!g_runner) std::this_thread::sleep_for(std::chrono::milliseconds(1000));
}

bool isSafeFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    return !hasControlCharacter(name);
}

// Writes source whole into path: opened for reading and writing (created when missing), emptied,
// then the whole source copied in.
// Writes source whole to path through a temporary file renamed over the old one, so a write that
// fails (no room, no right to write) leaves any earlier file as it was; false, logged, on failure.
bool writeWhole(const std::string& path, cStream& source) {
    cMemoryStream bytes;
    auto* memory = dynamic_cast<cMemoryStream*>(&source);
    if (!memory) {
        bytes.copyFrom(source, cStream::kAll);
        memory = &bytes;
    }
    if (!saveFile(path, nullptr, *memory)) {
        VLOG(kLogNotice, "Can't write file '%s'", printable(path).c_str());
        return false;
    }
    return true;
}

// Writes source as folder + name after checking that name is a plain file name; false when refused
// or not written (both logged).
bool writeUserFile(const std::string& folder, const std::string& name, cStream& source) {
    if (!isSafeFileName(name)) {
        VLOG(kLogNotice, "Refused to write '%s': not a plain file name", printable(name).c_str());
        return false;
    }
    return writeWhole(folder + name, source);
}

std::string userFolder(const char* key) {
    const std::string home = platform::homeFolder();
    std::string configHome = platform::environmentVariable("XDG_CONFIG_HOME");
    if (configHome.empty() || configHome[0] != '/') configHome = home.empty() ? std::string() : home + "/.config";
    std::string folder;
    if (!configHome.empty()) {
        cMemoryStream bytes;
        if (loadFile(configHome + "/user-dirs.dirs", nullptr, bytes)) {
            const std::string text(reinterpret_cast<const char*>(bytes.data()), static_cast<size_t>(bytes.size()));
            folder = parseUserDirs(text, key, home);
        }
    }
    if (folder.empty() || !platform::isFolder(folder)) folder = home;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

bool containsNoCase(const std::string& list, const std::string& word) {
    // list is a colon-separated desktop list such as "ubuntu:GNOME".
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        if (toLower(list.substr(start, end - start)) == word) return true;
        start = end + 1;
    }
    return false;
}

std::string fileUri(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : path) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '/' || u == '-' ||
            u == '_' || u == '.' || u == '~') {
            uri += c;
        } else {
            uri += '%';
            uri += hex[u >> 4];
            uri += hex[u & 15];
        }
    }
    return uri;
}

// Makes path the desktop background, stretched, on desktops whose background is set through
// gsettings (GNOME and its relatives), and says whether the desktop took it; elsewhere the log says
// that only the file was written.
bool applyWallpaper(const std::string& path) {
    const std::string desktop = platform::environmentVariable("XDG_CURRENT_DESKTOP");
    const bool gnomeLike =
        containsNoCase(desktop, "gnome") || containsNoCase(desktop, "unity") || containsNoCase(desktop, "budgie");
    if (!gnomeLike || (!g_runner && !platform::findProgram("gsettings"))) {
        VLOG(kLogPlain, "Wallpaper saved as '%s'; this desktop has no standard command to set it\n", path.c_str());
        return false;
    }
    // The address is percent-encoded, so it holds no quote and can stand in a quoted GVariant text.
    const std::string value = "'" + fileUri(path) + "'";
    const char* schema = "org.gnome.desktop.background";
    const int error = runProgram({"gsettings", "set", schema, "picture-uri", value}, true);
    // The dark-style key exists on newer desktops only; its failure is harmless.
    runProgram({"gsettings", "set", schema, "picture-uri-dark", value}, true);
    const int optionError = runProgram({"gsettings", "set", schema, "picture-options", "stretched"}, true);
    if (error == 0 && optionError == 0) return true;
    VLOG(kLogNotice, "The desktop background could not be set to '%s'", path.c_str());
    return false;
}

struct LocaleCode {
    const char* language;  // ISO 639-1
    const char* country;   // ISO 3166-1, or null for the language's main code
    const char* code;
};

// The language codes by language and country; the entry with a null country is the language's
// main code, used for countries not listed.
constexpr LocaleCode kLocaleCodes[] = {
    {"en", "US", "enu"}, {"en", "GB", "eng"}, {"en", "AU", "ena"}, {"en", "CA", "enc"}, {"en", "NZ", "enz"},
    {"en", "IE", "eni"}, {"en", "ZA", "ens"}, {"en", nullptr, "enu"},
    {"de", "DE", "deu"}, {"de", "CH", "des"}, {"de", "AT", "dea"}, {"de", "LU", "del"}, {"de", "LI", "dec"},
    {"de", nullptr, "deu"},
    {"fr", "FR", "fra"}, {"fr", "BE", "frb"}, {"fr", "CA", "frc"}, {"fr", "CH", "frs"}, {"fr", "LU", "frl"},
    {"fr", nullptr, "fra"},
    {"es", "ES", "esn"}, {"es", "MX", "esm"}, {"es", "AR", "ess"}, {"es", "CO", "esc"}, {"es", "CL", "esl"},
    {"es", nullptr, "esn"},
    {"it", "IT", "ita"}, {"it", "CH", "its"}, {"it", nullptr, "ita"},
    {"nl", "NL", "nld"}, {"nl", "BE", "nlb"}, {"nl", nullptr, "nld"},
    {"pt", "BR", "ptb"}, {"pt", "PT", "ptg"}, {"pt", nullptr, "ptg"},
    {"sv", "FI", "svf"}, {"sv", nullptr, "sve"},
    {"zh", "CN", "chs"}, {"zh", "SG", "zhi"}, {"zh", "TW", "cht"}, {"zh", "HK", "zhh"}, {"zh", "MO", "zhm"},
    {"zh", nullptr, "chs"},
    {"ru", nullptr, "rus"}, {"pl", nullptr, "plk"}, {"cs", nullptr, "csy"}, {"sk", nullptr, "sky"},
    {"hu", nullptr, "hun"}, {"da", nullptr, "dan"}, {"fi", nullptr, "fin"}, {"nb", nullptr, "nor"},
    {"no", nullptr, "nor"}, {"nn", nullptr, "non"}, {"tr", nullptr, "trk"}, {"el", nullptr, "ell"},
    {"ja", nullptr, "jpn"}, {"ko", nullptr, "kor"}, {"uk", nullptr, "ukr"}, {"bg", nullptr, "bgr"},
    {"ro", nullptr, "rom"}, {"hr", nullptr, "hrv"}, {"sl", nullptr, "slv"}, {"lt", nullptr, "lth"},
    {"lv", nullptr, "lvi"}, {"et", nullptr, "eti"}, {"he", nullptr, "heb"}, {"ar", nullptr, "ara"},
    {"th", nullptr, "tha"}, {"vi", nullptr, "vit"}, {"id", nullptr, "ind"}, {"is", nullptr, "isl"},
    {"ca", nullptr, "cat"}, {"sr", nullptr, "srl"}, {"be", nullptr, "bel"}, {"hi", nullptr, "hin"},
    {"ms", nullptr, "msl"}, {"fa", nullptr, "far"}, {"eu", nullptr, "euq"}, {"gl", nullptr, "glc"},
};

}  // namespace

bool isOpenableUrl(const std::string& url) {
    if (url.size() > kMaxUrlLength) return false;
    size_t hostStart;
    if (startsWithNoCase(url, "https://"))
        hostStart = 8;
    else if (startsWithNoCase(url, "http://"))
        hostStart = 7;
    else
        return false;
    if (hostStart >= url.size()) return false;
    const char first = url[hostStart];
    if (first == '/' || first == '?' || first == '#') return false;
    for (const char c : url) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return false;
    }
    return true;
}

void openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        // Only web addresses are handed to the desktop's opener; anything else could start a program.
        logOpenFailure(url, EINVAL);
        return;
    }
    launchOpen(url);
}

void openFile(const std::string& path) {
    std::string native = platform::resolveExistingPath(path);
    if (!native.empty() && native[0] != '/') {
        std::string cwd = platform::currentFolder();
        if (!cwd.empty() && cwd.back() != '/') cwd += '/';
        native = cwd + native;
    }
    if (path.empty() || hasControlCharacter(native) || !platform::isRegularFile(native)) {
        logOpenFailure(path, ENOENT);
        return;
    }
    // An absolute path starts with '/', so the opener cannot take it for an option.
    launchOpen(native);
}

bool invokeGuarded(const cSharedPtr<cDelegateBase>& fn) {
    if (!fn) return true;
    try {
        fn->invoke<void(void*)>(nullptr);
    } catch (...) {
        return false;
    }
    return true;
}

std::string getPlatformConfigName() { return std::string(); }

std::string parseUserDirs(const std::string& fileText, const std::string& key, const std::string& home) {
    std::string result;
    size_t lineStart = 0;
    while (lineStart < fileText.size()) {
        size_t lineEnd = fileText.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = fileText.size();
        std::string line = fileText.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        trim(line);
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string name = line.substr(0, eq);
        trim(name);
        if (name != key) continue;
        std::string raw = line.substr(eq + 1);
        trim(raw);
        std::string value;
        if (!raw.empty() && raw[0] == '"') {
            bool closed = false;
            for (size_t i = 1; i < raw.size(); ++i) {
                if (raw[i] == '\\' && i + 1 < raw.size()) {
                    value += raw[++i];
                } else if (raw[i] == '"') {
                    closed = true;
                    break;
                } else {
                    value += raw[i];
                }
            }
            if (!closed) continue;
        } else {
            value = raw;
        }
        std::string expanded;
        for (const char* var : {"$HOME", "${HOME}"}) {
            const std::string prefix = var;
            if (value.compare(0, prefix.size(), prefix) == 0 &&
                (value.size() == prefix.size() || value[prefix.size()] == '/')) {
                if (!home.empty()) expanded = home + value.substr(prefix.size());
                break;
            }
        }
        if (expanded.empty() && !value.empty() && value[0] == '/') expanded = value;
        if (expanded.empty()) continue;
        while (expanded.size() > 1 && expanded.back() == '/') expanded.pop_back();
        result = expanded;
    }
    return result;
}

std::string getDocumentsFolder() { return userFolder("XDG_DOCUMENTS_DIR"); }

std::string getPicturesFolder() { return userFolder("XDG_PICTURES_DIR"); }

std::string gameFolderIn(const std::string& userFolder) {
    const std::string folder = userFolder + kGameFilesFolder + "/";
    if (!platform::isFolder(folder) && !platform::makeFolder(folder))
        VLOG(kLogNotice, "Can't create folder '%s'", printable(folder).c_str());
    return folder;
}

std::string saveToDocuments(cStream& data, const std::string& name) {
    const std::string folder = gameFolderIn(getDocumentsFolder());
    return writeUserFile(folder, name, data) ? folder : std::string();
}

std::string setWallpaper(const std::string& name, cStream& image, bool* installed) {
    if (installed) *installed = false;
    const std::string folder = gameFolderIn(getPicturesFolder());
    const std::string fileName = name + ".bmp";
    if (!isSafeFileName(name)) {
        VLOG(kLogNotice, "Refused to write '%s': not a plain file name", printable(fileName).c_str());
        return std::string();
    }
    if (!writeWhole(folder + fileName, image)) return std::string();
    std::string path = folder + fileName;
    if (path[0] != '/') path = platform::currentFolder() + "/" + path;
    const bool applied = applyWallpaper(path);
    if (installed) *installed = applied;
    return folder;
}

std::string installScreensaver(const std::string& name, cStream& program, cStream& data) {
    const std::string folder = gameFolderIn(getPicturesFolder());
    const bool written =
        writeUserFile(folder, name + ".scr", program) && writeUserFile(folder, name + "_data.dat", data);
    if (!written) return std::string();
    VLOG(kLogPlain, "Screensaver saved as '%s'; this system has no screensaver installer\n",
         printable(folder + name + ".scr").c_str());
    return folder;
}

std::string languageCodeForLocale(const std::string& locale) {
    // language[_COUNTRY][.codeset][@modifier]
    std::string text = locale.substr(0, locale.find_first_of(".@"));
    const size_t sep = text.find_first_of("_-");
    const std::string language = toLower(text.substr(0, sep));
    std::string country = sep == std::string::npos ? std::string() : text.substr(sep + 1);
    for (char& c : country) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    const char* fallback = "enu";
    for (const LocaleCode& entry : kLocaleCodes) {
        if (language != entry.language) continue;
        if (!entry.country) {
            fallback = entry.code;
            break;
        }
        if (country == entry.country) return entry.code;
    }
    return fallback;
}

std::string getSystemLanguage() {
    std::string locale;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = platform::environmentVariable(var);
        if (!locale.empty()) break;
    }
    return toUtf8(toLowerWide(utf8ToWide(languageCodeForLocale(locale))));
}

std::u16string toLowerWide(const std::u16string& text) {
    std::u16string out(text);
    for (char16_t& c : out) c = toLowerUnit(c);
    return out;
}

void setProgramRunnerForTesting(ProgramRunner runner) { g_runner = runner; }
