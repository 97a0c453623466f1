// File-system services: application-data folder, current folder, deletion.
#include "core/FileSystem.h"

#include "core/cLog.h"
#include "platform/PlatformFiles.h"

namespace {
std::string g_appDataFolder;
}  // namespace

std::string getAppDataFolder() { return g_appDataFolder; }

void setAppDataFolder(const std::string& folder) { g_appDataFolder = folder; }

std::string getCurrentDirectory() { return platform::currentFolder(); }

void deleteFile(const std::string& path) {
    int code = 0;
    switch (platform::removeFile(path, &code)) {
        case platform::FileError::kNone:
            return;
        case platform::FileError::kNotFound:
            cLog::setContext(1, __FILE__, 109);
            cLog::print("File can not be deleted: file '%s' not found.", path.c_str());
            return;
        case platform::FileError::kPathNotFound:
            cLog::setContext(1, __FILE__, 115);
            cLog::print("File can not be deleted: path '%s' not found.", path.c_str());
            return;
        case platform::FileError::kAccessDenied:
            cLog::setContext(1, __FILE__, 112);
            cLog::print("File can not be deleted: access denied for path '%s'.", path.c_str());
            return;
        case platform::FileError::kOther:
            cLog::setContext(1, __FILE__, 118);
            cLog::print("File can not be deleted: error id == 0x%08X", static_cast<unsigned>(code));
            return;
    }
}
