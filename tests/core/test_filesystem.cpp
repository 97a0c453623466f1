// Tests of the file-system services: path parts, mask listing, folder creation, file primitives,
// the folder stack and the folder archive reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/FileSystem.h"
#include "core/cLog.h"
#include "core/cSharedPtr.h"
#include "core/cStream.h"
#include "platform/PlatformFiles.h"
#include "support/QuietLogCapture.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards; the current folder is restored if a test changed it.
class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = folder.str();
        savedCurrent = fs::current_path();
    }
    // Runs before the fixture's members are destroyed, so the process no longer stands inside the
    // test folder when the TempFolder member goes away.
    void TearDown() override { fs::current_path(savedCurrent); }

    std::string at(const std::string& relative) const { return root + "/" + relative; }
    // The parent folder must already exist, since an ofstream creates no folders and a failed open
    // goes unnoticed here. The temporary stream closes at the end of the statement, so the content
    // is on disk when the call returns.
    void makeFile(const std::string& relative, const std::string& content = "x") const {
        std::ofstream(at(relative), std::ios::binary) << content;
    }
    // A missing file reads as an empty string, so comparing with "" cannot tell an absent file
    // from an empty one; the tests pair such checks with tree().
    static std::string readAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Every entry below root, relative and sorted, folders marked with a trailing '/'.
    std::vector<std::string> tree() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            out.push_back(fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : ""));
        }
        // The iteration order is unspecified, so sorting makes the result comparable. The order is
        // by bytes: capitals come before small letters, and a folder such as "sub/" comes directly
        // before its contents.
        std::sort(out.begin(), out.end());
        return out;
    }

    TempFolder folder;
    std::string root;
    fs::path savedCurrent;
};

std::vector<std::string> fullPaths(const std::vector<cPathParts>& files) {
    std::vector<std::string> out;
    for (const auto& f : files) out.push_back(f.fullPath);
    return out;
}

// Builds folder archives: u32 little-endian counts and lengths, names without terminators.
class ArchiveBuilder {
public:
    // Shifts out the lowest byte first, whatever the byte order of the machine: 258 (0x0102)
    // becomes 02 01 00 00. The builder methods return the builder so that calls can be chained in
    // archive order.
    ArchiveBuilder& u32le(u32 v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    ArchiveBuilder& text(const std::string& s) {
        bytes += s;
        return *this;
    }
    ArchiveBuilder& file(const std::string& name, const std::string& data) {
        return u32le(static_cast<u32>(name.size())).text(name).u32le(static_cast<u32>(data.size())).text(data);
    }
    // Writes only the length and the name. The caller must go on with that folder's own level:
    // file count, files, folder count, subfolders, with both counts present even when they are
    // zero.
    ArchiveBuilder& folderName(const std::string& name) { return u32le(static_cast<u32>(name.size())).text(name); }
    // A length shorter than the archive gives a truncated copy; the default takes everything,
    // because substr clips at the end. The stream is rewound after writing so that the reader
    // starts at the first byte.
    cMemoryStream stream(size_t length = std::string::npos) const {
        cMemoryStream s;
        const std::string part = bytes.substr(0, length);
        if (!part.empty()) s.write(part.data(), static_cast<u32>(part.size()));
        s.seek(0, cStream::kBegin);
        return s;
    }
    // Public so that a test can loop over every possible cut position.
    std::string bytes;
};

TEST(PathPartsTest, SplitsFolderBaseNameAndExtension) {
    struct Case {
        std::string path, folder, base, ext, fileName;
    };
    // Only the last dot after the last separator starts an extension, so "dir.d" contributes none
    // and "archive.tar.gz" gives "gz". The extension is lowered while fullPath keeps its case,
    // which is why fileName() returns "b.txt" for "b.TXT". A trailing dot disappears from the file
    // name.
    const Case cases[] = {
        {"C:\\a\\b.TXT", "C:\\a", "b", "txt", "b.txt"},
        {"archive.tar.gz", "", "archive.tar", "gz", "archive.tar.gz"},
        {"C:\\dir.d\\file", "C:\\dir.d", "file", "", "file"},
        {"/home/u/Photo.PNG", "/home/u", "Photo", "png", "Photo.png"},
        {"/tmp/x\\sub\\a.b", "/tmp/x\\sub", "a", "b", "a.b"},
        {"name.", "", "name", "", "name"},
        {"folder\\", "folder", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const cPathParts p(c.path);
        EXPECT_EQ(p.fullPath, c.path);
        EXPECT_EQ(p.folder, c.folder);
        EXPECT_EQ(p.baseName, c.base);
        EXPECT_EQ(p.extension, c.ext);
        EXPECT_EQ(p.fileName(), c.fileName);
    }
}

TEST(PathPartsTest, ExplicitSeparatorsSplitOnlyThere) {
    // With "/" as the only separator, the backslash is an ordinary character and stays in the
    // folder part.
    const cPathParts slashOnly("a\\b/c.txt", "/");
    EXPECT_EQ(slashOnly.folder, "a\\b");
    EXPECT_EQ(slashOnly.baseName, "c");

    // The separator is matched as a whole string, not as a set of characters; the split falls at
    // the last "::".
    const cPathParts multi("one::two::three.x", "::");
    EXPECT_EQ(multi.folder, "one::two");
    EXPECT_EQ(multi.baseName, "three");

    // The third argument is replaced by the second throughout the path before it is split, so
    // fullPath itself changes as well.
    const cPathParts converted("a/b/c.Txt", "\\", "/");
    EXPECT_EQ(converted.fullPath, "a\\b\\c.Txt");
    EXPECT_EQ(converted.folder, "a\\b");
    EXPECT_EQ(converted.extension, "txt");
}

TEST(PathPartsTest, ReplaceAllScansOnAfterTheInsertedText) {
    std::string text = "aXbXX";
    // Each X is doubled exactly once. Searching the inserted text again would find a new X every
    // time and never finish.
    replaceAll(text, "X", "XX");
    EXPECT_EQ(text, "aXXbXXXX");
    replaceAll(text, "XX", "");
    EXPECT_EQ(text, "ab");
    // An empty search text would match at every position, so it has to leave the text unchanged.
    replaceAll(text, "", "z");
    EXPECT_EQ(text, "ab");
}

TEST(WildcardTest, MatchesLikeFolderMasks) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // Case is ignored, and a final ".*" also accepts a name without a dot, so "foo.*" takes "foo"
    // but not "food". "*a*b" against "xaybzb" needs backtracking: the second star first stops at
    // the inner b and must then stretch to the last one.
    const Case cases[] = {
        {"*", "anything.txt", true},      {"*.txt", "README.TXT", true},  {"*.txt", "a.txt.bak", false},
        {"a?c", "ABC", true},             {"a?c", "ac", false},           {"*a*b", "xaybzb", true},
        {"*a*b", "xaybzc", false},        {"*.*", "noext", true},         {"foo.*", "foo", true},
        {"foo.*", "foo.bar", true},       {"foo.*", "food", false},       {"slot?.slot", "slot1.slot", true},
        {"exact.dat", "EXACT.DAT", true}, {"exact.dat", "exact.da", false}, {"**x", "x", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::matchWildcard(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
    }
}

TEST_F(FileSystemTest, FindFilesSortsFoldersAndFilesIntoTheGivenLists) {
    makeFile("one.txt");
    makeFile("Two.TXT");
    makeFile("three.dat");
    fs::create_directory(at("sub"));
    fs::create_directory(at("Data.txt"));

    // Only a file list: folders are reported as files. Bare names without fullPaths, sorted ignoring case.
    std::vector<cPathParts> files;
    findFiles(nullptr, &files, root + "/*.txt", false);
    // A plain byte order would put "Two.TXT" before "one.txt"; ignoring case puts it last.
    EXPECT_EQ(fullPaths(files), (std::vector<std::string>{"Data.txt", "one.txt", "Two.TXT"}));

    // Both lists: each entry goes to its own kind.
    std::vector<std::string> folders;
    files.clear();
    findFiles(&folders, &files, root + "/*", false);
    EXPECT_EQ(folders, (std::vector<std::string>{"Data.txt", "sub"}));
    EXPECT_EQ(fullPaths(files), (std::vector<std::string>{"one.txt", "three.dat", "Two.TXT"}));

    // Only a folder list: plain files are dropped.
    folders.clear();
    // The mask fits "three.dat" and "Two.TXT", which are both files, so nothing remains for the
    // folder list.
    findFiles(&folders, nullptr, root + "/t*", false);
    EXPECT_TRUE(folders.empty());

    // A mask that matches nothing leaves both lists as they were.
    folders = {"kept"};
    // Both lists start with an entry, so a call that cleared them before searching would be
    // noticed.
    files.assign(1, cPathParts("kept.f"));
    findFiles(&folders, &files, root + "/*.none", true);
    findFiles(&folders, &files, root + "/missing/*", true);
    EXPECT_EQ(folders, std::vector<std::string>{"kept"});
    EXPECT_EQ(fullPaths(files), std::vector<std::string>{"kept.f"});

    // Nothing happens without lists.
    findFiles(nullptr, nullptr, root + "/*", true);
}

TEST_F(FileSystemTest, FindFilesBuildsFullPathsFromTheMasksFolder) {
    fs::create_directories(at("Sub/Deeper"));
    makeFile("Sub/inner.txt");
    makeFile("top.txt");

    // Absolute masks keep their folder, with either separator.
    std::vector<cPathParts> files;
    // The folder on disk is "Sub". The folder part of the result keeps the mask's spelling and
    // backslashes, while the entry's own name comes from the disk: "inner.txt", not the mask's
    // capitals.
    findFiles(nullptr, &files, root + "\\sub\\*.TXT", true);
    // ASSERT rather than EXPECT, because the next lines index files[0].
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].fullPath, root + "\\sub\\inner.txt");
    EXPECT_EQ(files[0].folder, root + "\\sub");
    EXPECT_EQ(files[0].fileName(), "inner.txt");

    // Relative masks start from the current folder.
    fs::current_path(root);
    // Asked from the function rather than taken from root, since the system may report another
    // spelling of the same folder, for instance when the path leads through a symbolic link.
    const std::string current = getCurrentDirectory();
    std::vector<std::string> folders;
    files.clear();
    findFiles(&folders, &files, "Sub\\*", true);
    // Only direct children are listed, joined to the current folder with backslashes even though
    // the current folder itself may contain forward slashes.
    EXPECT_EQ(folders, std::vector<std::string>{current + "\\Sub\\Deeper"});
    EXPECT_EQ(fullPaths(files), std::vector<std::string>{current + "\\Sub\\inner.txt"});

    files.clear();
    findFiles(nullptr, &files, "top*", true);
    EXPECT_EQ(fullPaths(files), std::vector<std::string>{current + "\\top.txt"});

    // A name without wildcards reports that one entry, with the name as it is on disk.
    files.clear();
    findFiles(nullptr, &files, "SUB\\INNER.TXT", false);
    EXPECT_EQ(fullPaths(files), std::vector<std::string>{"inner.txt"});
}

TEST_F(FileSystemTest, ExistenceTellsFoldersFromFiles) {
    makeFile("file.bin");
    fs::create_directory(at("folder"));
    struct Case {
        std::string path;
        bool isDirectory, isFile;
    };
    // Both functions accept masks and ask whether some entry of the right kind fits. That is why
    // "*" is true for both: it finds "file.bin" as well as "folder". A missing parent folder
    // simply counts as not found.
    const Case cases[] = {
        {at("file.bin"), false, true},  {at("FILE.BIN"), false, true}, {at("folder"), true, false},
        {at("Folder"), true, false},    {at("missing"), false, false}, {at("missing/file.bin"), false, false},
        {at("fol*"), true, false},      {at("*"), true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(directoryExists(c.path), c.isDirectory) << c.path;
        EXPECT_EQ(fileExists(c.path), c.isFile) << c.path;
    }
}

TEST_F(FileSystemTest, CreateDirectoriesMakesEveryMissingParent) {
    createDirectories(root + "\\a\\b\\c");
    EXPECT_EQ(tree(), (std::vector<std::string>{"a/", "a/b/", "a/b/c/"}));
    makeFile("a/b/c/keep.txt", "kept");
    // Repeating the call on a complete path must keep the existing folders and their contents.
    createDirectories(root + "\\a\\b\\c");
    EXPECT_EQ(readAll(at("a/b/c/keep.txt")), "kept");

    // An existing parent in another case is reused.
    createDirectories(root + "\\A\\B\\d");
    // On a file system that distinguishes case, a literal use of "A" would add a second tree
    // beside "a"; "d" has to land in the existing "a/b".
    EXPECT_EQ(tree(), (std::vector<std::string>{"a/", "a/b/", "a/b/c/", "a/b/c/keep.txt", "a/b/d/"}));

    // A file in the way stops nothing else and is left alone.
    createDirectories(root + "\\a\\b\\c\\keep.txt\\x");
    EXPECT_EQ(readAll(at("a/b/c/keep.txt")), "kept");
}

TEST_F(FileSystemTest, FolderStackRestoresTheCurrentFolder) {
    fs::create_directory(at("inner"));
    fs::current_path(root);
    const std::string start = getCurrentDirectory();

    // A relative name is resolved against the folder that is current at the time of the push; the
    // next push uses an absolute path. Pops then undo the pushes in reverse order.
    pushDirectory("inner");
    EXPECT_EQ(getCurrentDirectory(), start + "/inner");
    pushDirectory(root);
    EXPECT_EQ(getCurrentDirectory(), start);
    popDirectory();
    EXPECT_EQ(getCurrentDirectory(), start + "/inner");
    popDirectory();
    EXPECT_EQ(getCurrentDirectory(), start);

    // The stack is empty again: a further pop changes nothing.
    popDirectory();
    EXPECT_EQ(getCurrentDirectory(), start);
}

TEST_F(FileSystemTest, DeleteFilesRemovesOnlyMatchingFiles) {
    makeFile("a.slot");
    makeFile("B.SLOT");
    makeFile("keep.txt");
    {
        // The inner scope destroys this capture before the second one below is created.
        QuietLogCapture log;
        deleteFiles(root + "\\*.slot");
        EXPECT_TRUE(log.entries.empty()) << log.text();
    }
    EXPECT_EQ(tree(), std::vector<std::string>{"keep.txt"});

    QuietLogCapture log;
    deleteFiles(root + "\\*.slot");
    // Neither a mask without matches nor a missing folder is an error for deleteFiles, so the log
    // must still be empty here.
    deleteFiles(root + "\\nothing\\*");
    EXPECT_TRUE(log.entries.empty()) << log.text();

    // Naming a single missing file is reported, unlike a mask that finds nothing. Since the calls
    // above logged nothing, entries[0] belongs to this call.
    deleteFile(at("gone.txt"));
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_NE(log.entries[0].find("File can not be deleted: file '" + at("gone.txt") + "' not found."),
              std::string::npos);
}

TEST_F(FileSystemTest, CopyAndMoveFiles) {
    makeFile("src.txt", "source");
    makeFile("old.txt", "old");

    copyFile(at("src.txt"), at("old.txt"));  // replaces
    EXPECT_EQ(readAll(at("old.txt")), "source");

    // Copying a file onto itself (here through another case of its name) must not empty it.
    copyFile(at("src.txt"), at("SRC.TXT"));
    EXPECT_EQ(readAll(at("src.txt")), "source");

    makeFile("other.txt", "other");
    moveFile(at("other.txt"), at("src.txt"));  // the target exists: nothing moves
    EXPECT_EQ(readAll(at("src.txt")), "source");
    EXPECT_EQ(readAll(at("other.txt")), "other");
    moveFile(at("other.txt"), at("moved.txt"));
    EXPECT_FALSE(fs::exists(at("other.txt")));
    EXPECT_EQ(readAll(at("moved.txt")), "other");
}

TEST_F(FileSystemTest, CopyFilesTakesTheTargetOrItsFolder) {
    fs::create_directories(at("in"));
    fs::create_directories(at("out"));
    makeFile("in/a.dat", "A");
    makeFile("in/b.dat", "B");
    makeFile("in/c.txt", "C");

    // One match: the target is taken as the complete new path, so "c.txt" arrives as
    // "renamed.txt".
    copyFiles(root + "\\in\\*.txt", root + "\\out\\renamed.txt");
    // Two matches: only the folder of the target counts and each file keeps its own name, so
    // "ignored.name" never appears in the tree.
    copyFiles(root + "\\in\\*.dat", root + "\\out\\ignored.name");
    copyFiles(root + "\\in\\*.none", root + "\\out\\none");
    EXPECT_EQ(tree(), (std::vector<std::string>{"in/", "in/a.dat", "in/b.dat", "in/c.txt", "out/", "out/a.dat",
                                                "out/b.dat", "out/renamed.txt"}));
    EXPECT_EQ(readAll(at("out/renamed.txt")), "C");
    EXPECT_EQ(readAll(at("out/b.dat")), "B");
}

TEST_F(FileSystemTest, UnpackFolderReadsNestedLevels) {
    ArchiveBuilder a;
    // A level consists of a file count, the files, a folder count and then, for each folder, its
    // name followed by a level of the same form. Here the top level has two files and two folders,
    // "sub" and "x\y", with "deep" nested in "sub".
    a.u32le(2).file("readme.txt", "hello").file("empty.bin", "");
    a.u32le(2);
    // The explicit length 3 is needed because a string built from the bare literal would end at
    // its leading zero byte.
    a.folderName("sub").u32le(1).file("b.bin", std::string("\0\1\2", 3)).u32le(1);
    a.folderName("deep").u32le(1).file("c", "ccc").u32le(0);
    a.folderName("x\\y").u32le(0).u32le(0);  // a folder name with its own parent

    cMemoryStream s = a.stream();
    unpackFolder(root + "\\out\\here", s);
    // Ending exactly at the end shows that every level consumed its own bytes, including both zero
    // counts of the empty folder.
    EXPECT_EQ(s.position(), s.size());
    EXPECT_EQ(tree(), (std::vector<std::string>{"out/", "out/here/", "out/here/empty.bin", "out/here/readme.txt",
                                                "out/here/sub/", "out/here/sub/b.bin", "out/here/sub/deep/",
                                                "out/here/sub/deep/c", "out/here/x/", "out/here/x/y/"}));
    EXPECT_EQ(readAll(at("out/here/readme.txt")), "hello");
    EXPECT_EQ(readAll(at("out/here/sub/b.bin")), std::string("\0\1\2", 3));
    EXPECT_EQ(readAll(at("out/here/sub/deep/c")), "ccc");

    // An existing file is replaced; an empty archive creates nothing more.
    ArchiveBuilder again;
    again.u32le(1).file("readme.txt", "new").u32le(0);
    s = again.stream();
    unpackFolder(root + "\\out\\here", s);
    EXPECT_EQ(readAll(at("out/here/readme.txt")), "new");
    const auto before = tree();
    ArchiveBuilder empty;
    empty.u32le(0).u32le(0);
    s = empty.stream();
    unpackFolder(root + "\\out\\here", s);
    EXPECT_EQ(tree(), before);
}

TEST_F(FileSystemTest, ReadFolderArchiveFillsTheCurrentFolder) {
    ArchiveBuilder a;
    a.u32le(1).file("f.txt", "in current").u32le(1).folderName("d").u32le(1).file("g.txt", "g").u32le(0);
    fs::current_path(root);
    const std::string current = getCurrentDirectory();
    cMemoryStream s = a.stream();
    readFolderArchive(s);
    // Filling the subfolder "d" must not leave the process in another current folder.
    EXPECT_EQ(getCurrentDirectory(), current);
    EXPECT_EQ(tree(), (std::vector<std::string>{"d/", "d/g.txt", "f.txt"}));
}

TEST_F(FileSystemTest, ArchiveNamesLeavingTheFolderAreSkipped) {
    // The archive is unpacked one level below root, so a file that climbs out of "target" would
    // still show up in tree().
    fs::create_directory(at("target"));
    const std::string outside = at("outside.txt");
    ArchiveBuilder a;
    a.u32le(6)
        .file("../escape.txt", "bad")
        .file("ok\\..\\..\\escape2.txt", "bad")
        .file(outside, "bad")  // absolute
        .file("\\rooted.txt", "bad")
        .file("", "bad")
        .file("good.txt", "good");
    a.u32le(3);
    // The rejected folder carries a file and a nested level. These bytes must still be read,
    // though not written, or the reader would lose its place and "fine" could not be found.
    a.folderName("..").u32le(1).file("up.txt", "bad").u32le(1).folderName("inner").u32le(1).file("i", "bad").u32le(0);
    a.folderName(root).u32le(1).file("abs.txt", "bad").u32le(0);
    a.folderName("fine").u32le(1).file("f.txt", "fine").u32le(0);

    QuietLogCapture log;
    cMemoryStream s = a.stream();
    unpackFolder(at("target"), s);
    EXPECT_EQ(s.position(), s.size());
    EXPECT_EQ(tree(), (std::vector<std::string>{"target/", "target/fine/", "target/fine/f.txt", "target/good.txt"}));
    EXPECT_EQ(readAll(at("target/fine/f.txt")), "fine");
    // Five file names and two folder names make seven. The contents of the two rejected folders
    // add no entries of their own.
    EXPECT_EQ(log.count("skipped"), 7u) << log.text();
    EXPECT_EQ(log.count("escape.txt"), 1u);
}

TEST_F(FileSystemTest, TruncatedArchivesStopWithoutPartialFiles) {
    ArchiveBuilder a;
    a.u32le(2).file("one.txt", "first file").file("two.txt", "second file");
    a.u32le(1).folderName("sub").u32le(1).file("three.txt", "third file").u32le(0);
    const std::vector<std::string> complete = {"one.txt", "sub/", "sub/three.txt", "two.txt"};

    // Stops before the full size, so every round is cut somewhere and must report it. For example,
    // "one.txt" is complete after 29 bytes (4 for the count, 4 + 7 for the name, 4 + 10 for the
    // data); at length 28 it must not exist.
    for (size_t length = 0; length < a.bytes.size(); ++length) {
        SCOPED_TRACE(length);
        // A folder of its own for each length keeps results of earlier rounds out of the check. It
        // must exist after unpacking even at length 0, because the directory iterator below throws
        // on a missing folder.
        const std::string folder = at("cut" + std::to_string(length));
        QuietLogCapture log;
        cMemoryStream s = a.stream(length);
        unpackFolder(folder, s);
        // Exactly one entry, even when the cut lies inside "sub": the outer level must not report
        // the same end again.
        EXPECT_EQ(log.count("Archive ends early"), 1u) << log.text();
        // Whatever was written is whole: a file is there with all its bytes or not at all.
        for (const auto& e : fs::recursive_directory_iterator(folder)) {
            const std::string name = fs::relative(e.path(), folder).string() + (e.is_directory() ? "/" : "");
            EXPECT_NE(std::find(complete.begin(), complete.end(), name), complete.end()) << name;
            if (e.is_regular_file()) {
                const std::string content = readAll(e.path().string());
                EXPECT_TRUE(content == "first file" || content == "second file" || content == "third file")
                    << name << ": " << content;
            }
        }
    }
}

TEST_F(FileSystemTest, ArchiveCountsAndLengthsBeyondTheStreamStopReading) {
    const std::vector<ArchiveBuilder> cases = [] {
        std::vector<ArchiveBuilder> v(5);
        // The file after the count is well formed, yet the folder must stay empty, so the count
        // has to be rejected before the first file is written.
        v[0].u32le(0xFFFFFFFFu).file("a", "b");                      // file count
        v[1].u32le(1).u32le(0xFFFFFFF0u).text("abc");                // name length
        v[2].u32le(1).u32le(1).text("a").u32le(0x7FFFFFFFu).text("xyz");  // data size
        // A folder needs at least 12 bytes (name length and two counts). 0x40000000 * 12 is
        // 0x300000000, whose low 32 bits are zero, so a size check calculated in u32 would wrongly
        // pass.
        v[3].u32le(0).u32le(0x40000000u).folderName("d").u32le(0).u32le(0);  // folder count
        // All lengths here agree with the stream; the name is refused for its 5000 characters
        // alone.
        v[4].u32le(1).u32le(5000).text(std::string(5000, 'n')).u32le(1).text("z").u32le(0);  // long name
        return v;
    }();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string folder = at("case" + std::to_string(i));
        QuietLogCapture log;
        cMemoryStream s = cases[i].stream();
        unpackFolder(folder, s);
        // The target folder itself must have been created, since is_empty throws when the path
        // does not exist.
        EXPECT_TRUE(fs::is_empty(folder));
        EXPECT_EQ(log.entries.size(), 1u) << log.text();
    }
}

}  // namespace
