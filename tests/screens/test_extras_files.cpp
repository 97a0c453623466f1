// The wallpapers and papercraft windows: scrolling, the picture for the screen's shape, the BMP file
// that lands in the game's folder of the pictures folder, and the PDF written into the documents
// folder and opened - never over a file of the player's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ExtrasFixture.h"
#include "app/cResourceManager.h"
#include "app/cTextManager.h"
#include "core/StringUtils.h"
#include "core/cStream.h"
#include "graphics/ImageCodecs.h"
#include "graphics/cTextureResource.h"
#include "scene/cTextComponent.h"
#include "scene/cTextObject.h"
#include "screens/cMessageBox.h"
#include "screens/cOkWindow.h"
#include "screens/cPapercraftWindow.h"
#include "screens/cWallpaperWindow.h"
#include "support/LogCapture.h"
#include "support/TextFile.h"

namespace {

namespace fs = std::filesystem;

// A 3 x 2 picture with a different colour in every pixel.
cImage testPicture() {
    // The channels are built from the coordinates: red is x * 0x50, green is y * 0x70, blue stays
    // 0x30 and alpha is full. The pixel at x = 2, y = 1 is 0xFFA07030. The largest products, 0xA0
    // and 0x70, fit in one byte, so a bigger picture needs smaller factors or the channels run
    // into each other.
    cImage image;
    image.allocate(3, 2, kPixelA8R8G8B8);
    for (u32 y = 0; y < 2; ++y) {
        u32* row = reinterpret_cast<u32*>(image.row(y));
        for (u32 x = 0; x < 3; ++x) row[x] = 0xFF000000u | (x * 0x50u) << 16 | (y * 0x70u) << 8 | 0x30u;
    }
    return image;
}

// The string takes its length from the vector, so zero bytes inside an encoded picture survive the
// copy.
std::string fileBytes(const std::vector<u8>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The length passed on is size(), not a search for a terminator, because the same helper carries
// both text and encoded pictures.
cMemoryStream streamOf(const std::string& bytes) {
    cMemoryStream stream;
    stream.write(bytes.data(), static_cast<u32>(bytes.size()));
    return stream;
}

// The index counts from zero and the number in the name from one, so index 10 gives wallpaper_11.
// The width divided by the height picks the ending: 1280 / 1024 = 1.25 and 1440 / 960 = 1.5 give
// 4x3, 1280 / 800 = 1.6 gives 16x9, and 1366 / 768, about 1.78, gives 16x10.
TEST(WallpaperWindow, ThePictureFollowsTheScreensShapeWithTheGamesNamesOfTheShapes) {
    struct Case {
        int index, width, height;
        const char* picture;
    };
    const Case cases[] = {
        {0, 1920, 1080, "wallpaper_1_16x10"},  // 16:9 takes the pictures named 16x10
        {0, 1680, 1050, "wallpaper_1_16x9"},   // 16:10 takes those named 16x9
        {2, 1280, 1024, "wallpaper_3_4x3"},   {2, 1024, 768, "wallpaper_3_4x3"},
        {10, 1440, 960, "wallpaper_11_4x3"},  // exactly 1.5
        {10, 1366, 768, "wallpaper_11_16x10"}, {4, 1280, 800, "wallpaper_5_16x9"},
        {4, 0, 0, "wallpaper_5_4x3"},         // no known screen: the fallback
    };
    for (const Case& c : cases) {
        // The rows share one expectation, so the screen size is added to a failure message to tell
        // which row broke.
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(cWallpaperWindow::pictureName(c.index, c.width, c.height), c.picture);
    }
    // The file name has no extension; the files on disk are looked up below as this name plus
    // ".bmp".
    EXPECT_EQ(cWallpaperWindow::fileName(2), "calavera_3");
}

// The conversion works in place: the stream that held the source holds the BMP afterwards, and the
// result says whether the content could be used.
TEST(WallpaperWindow, PngAndJpegPicturesBecomeBmpFilesAndBmpStaysAsItIs) {
    const cImage picture = testPicture();
    std::vector<u8> png, jpeg, bmp;
    ASSERT_TRUE(encodePng(picture, png));
    ASSERT_TRUE(encodeJpeg(picture, jpeg));
    ASSERT_TRUE(encodeBmp(picture, bmp));

    // The loop goes over addresses rather than copies, because the comparison with &png further
    // down tells the lossless source from the other one.
    for (const std::vector<u8>* source : {&png, &jpeg}) {
        cMemoryStream image = streamOf(fileBytes(*source));
        ASSERT_TRUE(cWallpaperWindow::convertToBmp(image));
        // This check is fatal, so the two signature bytes are not read from a stream too short to
        // hold them.
        ASSERT_GE(image.size(), 2u);
        EXPECT_EQ(image.data()[0], 'B');
        EXPECT_EQ(image.data()[1], 'M');
        cImage back;
        ASSERT_EQ(decodeBmp(image.data(), static_cast<size_t>(image.size()), back), kImageOk);
        EXPECT_EQ(back.width, 3u);
        EXPECT_EQ(back.height, 2u);
        // JPEG compression changes colours, so for that source the size of the picture is all that
        // can be compared.
        if (source == &png) {
            EXPECT_EQ(imageToArgb(back), imageToArgb(picture)) << "lossless source, same pixels";
        }
    }

    // A BMP source has to come back byte for byte, not merely as an equal picture, which shows
    // that it is not decoded and encoded again.
    cMemoryStream already = streamOf(fileBytes(bmp));
    ASSERT_TRUE(cWallpaperWindow::convertToBmp(already));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(already.data()), already.size()), fileBytes(bmp));

    // The text is 20 characters long, so the size below shows that a failed conversion has not
    // emptied or replaced the stream.
    cMemoryStream garbage = streamOf("not a picture at all");
    EXPECT_FALSE(cWallpaperWindow::convertToBmp(garbage));
    EXPECT_EQ(garbage.size(), 20u) << "left as it was";
}

// Prepares a game folder with a picture for wallpaper 3 alone and two small documents, plus the
// scenes of both windows. Tests that install a picture therefore step to index 2 first.
class ExtrasFilesTest : public ExtrasFixture {
protected:
    void SetUp() override {
        ExtrasFixture::SetUp();
        std::vector<u8> png;
        ASSERT_TRUE(encodePng(testPicture(), png));
        // Only the 4:3 shape exists: whatever this screen's shape, the fallback is installed.
        write("game_pack/wallpaper_3_4x3.png", fileBytes(png));
        // The papercraft window finds a document by a name without its extension: "book_" leads to
        // this file. The two contents differ, so a mix-up of the models shows in the written PDF.
        write("game_pack/book_.dat", "%PDF-1.4 book");
        write("game_pack/train_.dat", "%PDF-1.4 train");
        // Eleven wallpapers have ten steps between them, hence the animations move1 to move10.
        // Each takes 0.5 s, and the tests run 0.6 s after a click so that the scroll is over
        // before the next one.
        std::string strip = "<s><window_test_anim name=\"strip\">";
        for (int k = 1; k <= 10; ++k) strip += "<animation name=\"move" + std::to_string(k) + "\" speed=\"0.5\"/>";
        strip += R"(</window_test_anim><object name="left" marker="left"/><object name="right" marker="right"/>
                    <object name="install" marker="install"/><object name="back" marker="back"/></s>)";
        m_scenes.add("wallpaper", strip);
        m_scenes.add("papercraft", R"(<s><object name="paper_1" marker="paper_1"/><object name="paper_2" marker="paper_2"/>
                                       <object name="back" marker="back"/></s>)");
        // The wallpapers are texture files; the graphics device registers their type in the game.
        registerTextureTypes(*cResourceManager::instance());
        // A fatal failure inside a called function returns from that function alone; the wrapper
        // makes it end SetUp as well. The files, scenes and texture types are all in place before
        // the game starts.
        ASSERT_NO_FATAL_FAILURE(startGame());
    }

    // The message boxes, with a title and a message each, for what the windows tell the player.
    void useMessageBoxes() {
        // The three scenes have to be registered before createWindows() at the end, which builds
        // the boxes from them. A test that checks a box calls this first.
        m_scenes.add("window_ok", R"(<s><text name="t" marker="title"/><text name="m" marker="message"/>
                                      <button name="b" marker="ok"/></s>)");
        m_scenes.add("window_yn", R"(<s><text name="m" marker="message"/><button name="y" marker="yes"/></s>)");
        m_scenes.add("window_create", R"(<s><editbox name="e" marker="edit_field"/><button name="b" marker="ok"/></s>)");
        cMessageBox::createWindows();
    }
    // The text marked so in the OK box on screen, or what is there instead.
    static std::string okBoxText(const char* marker) {
        // A missing box or text comes back as words in brackets, so the caller's comparison fails
        // with a readable reason instead of reading through a null pointer. The cast also gives
        // null when no object has the marker.
        if (cMessageBox::boxOnScreen() != cMessageBox::okBox()) return "(no box)";
        auto* text = dynamic_cast<cTextObject*>(cMessageBox::okBox()->findByMarker(std::string(marker)));
        return text ? toUtf8(text->text()->text()) : std::string("(no text)");
    }
};

// The index changes in the call of the click itself, while the strip is still moving. That is why
// it can be read straight after onRight(), and why further clicks have to be refused until the
// animation ends.
TEST_F(ExtrasFilesTest, ArrowsScrollOneWallpaperAtATimeAndWaitForTheScroll) {
    cWallpaperWindow* window = open(new cWallpaperWindow(NameId("wallpaper"), nullptr));
    run(0.2f);
    cGameObject* left = window->findByMarker(std::string("left"));
    cGameObject* right = window->findByMarker(std::string("right"));
    // The arrows are switched on and off in handleInput(), so it is called by hand before their
    // state is read, here and again at the far end.
    window->handleInput();
    EXPECT_FALSE(left->isEnabled());
    EXPECT_TRUE(right->isEnabled());

    window->onRight(nullptr);
    EXPECT_EQ(window->index(), 1);
    // No time passes between these clicks and the one before, so both fall into the running
    // scroll. Trying both directions shows that neither gets through.
    window->onRight(nullptr);
    window->onLeft(nullptr);
    EXPECT_EQ(window->index(), 1) << "clicks during the scroll are ignored";
    for (int i = 2; i <= 10; ++i) {
        run(0.6f);
        window->onRight(nullptr);
        EXPECT_EQ(window->index(), i);
    }
    // The last scroll has to finish first; otherwise the click would be ignored because of the
    // scroll and would prove nothing about the end of the strip.
    run(0.6f);
    window->onRight(nullptr);
    EXPECT_EQ(window->index(), 10) << "wallpaper 11 is the last";
    window->handleInput();
    EXPECT_TRUE(left->isEnabled());
    EXPECT_FALSE(right->isEnabled());
    // No wait is needed here: the refused click at the end started no scroll, so the way back is
    // open at once.
    window->onLeft(nullptr);
    EXPECT_EQ(window->index(), 9);
}

// The installed picture must match the source pixel for pixel, which holds because both PNG and
// BMP are lossless here.
TEST_F(ExtrasFilesTest, InstallingWritesABmpIntoTheGamesFolderAndLeavesThePlayersFileAlone) {
    // The player's file has the very name the game will use, one folder above the game's own, so a
    // write into the wrong folder would destroy this text.
    std::ofstream(home / "Pictures" / "calavera_3.bmp") << "the player's own";
    cWallpaperWindow* window = open(new cWallpaperWindow(NameId("wallpaper"), nullptr));
    run(0.2f);
    // Two steps lead from index 0 to index 2, whose picture is the one the fixture wrote.
    for (int i = 0; i < 2; ++i) {
        window->onRight(nullptr);
        run(0.6f);
    }
    ASSERT_EQ(window->index(), 2);
    window->onInstall(nullptr);
    const fs::path written = home / "Pictures" / kGameFilesFolder / "calavera_3.bmp";
    ASSERT_TRUE(fs::exists(written));
    const std::string bytes = readText(written);
    cImage back;
    ASSERT_EQ(decodeBmp(reinterpret_cast<const u8*>(bytes.data()), bytes.size(), back), kImageOk);
    EXPECT_EQ(imageToArgb(back), imageToArgb(testPicture()));
    EXPECT_EQ(readText(home / "Pictures" / "calavera_3.bmp"), "the player's own");

    // A wallpaper without any picture installs nothing.
    window->onLeft(nullptr);
    run(0.6f);
    window->onInstall(nullptr);
    EXPECT_FALSE(fs::exists(home / "Pictures" / kGameFilesFolder / "calavera_2.bmp"));
}

// The file is saved whatever the desktop is; what differs is the commands launched and the text
// shown. With a desktop that takes the picture the box says "installed", otherwise it says where
// the file was saved.
TEST_F(ExtrasFilesTest, TheBoxSaysInstalledOnlyWhenTheDesktopTookThePicture) {
    useMessageBoxes();
    cTextManager::instance()->addTable({
        {NameId("default"), NameId("default"), NameId("wallpaper_path_title"), u"installed"},
        {NameId("default"), NameId("default"), NameId("wallpaper_path_message"), u"in "},
        {NameId("default"), NameId("default"), NameId("wallpaper_saved_title"), u"saved"},
        {NameId("default"), NameId("default"), NameId("wallpaper_saved_message"), u"saved in #folder# only"},
    });
    // The closing slash belongs to the folder as the player sees it, so it is part of the expected
    // messages too.
    const std::string folder = (home / "Pictures" / kGameFilesFolder).string() + "/";
    struct Case {
        const char* desktop;  // nullptr: none named
        const char* title;
        std::string message;  // the folder after a text without "#folder#", in its place otherwise
        size_t launches;
    } cases[] = {{"ubuntu:GNOME", "installed", "in " + folder, 3},
                 {"KDE", "saved", "saved in " + folder + " only", 0},
                 {nullptr, "saved", "saved in " + folder + " only", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop ? c.desktop : "no desktop");
        // The last case removes the variable instead of setting it to an empty text, so the window
        // meets a session that names no desktop at all.
        if (c.desktop)
            ::setenv("XDG_CURRENT_DESKTOP", c.desktop, 1);
        else
            ::unsetenv("XDG_CURRENT_DESKTOP");
        // The list of launched commands is shared between the passes, so it is emptied to make the
        // count belong to this desktop alone.
        extrastest::launches().clear();
        cWallpaperWindow* window = open(new cWallpaperWindow(NameId("wallpaper"), nullptr));
        run(0.2f);
        for (int i = 0; i < 2; ++i) {
            window->onRight(nullptr);
            run(0.6f);
        }
        window->onInstall(nullptr);
        EXPECT_TRUE(fs::exists(folder + "calavera_3.bmp"));
        EXPECT_EQ(extrastest::launches().size(), c.launches);
        EXPECT_EQ(okBoxText("title"), c.title);
        EXPECT_EQ(okBoxText("message"), c.message);
        // The box is answered and the window sent away before the next pass, so that okBoxText()
        // cannot read a message left over from the previous desktop.
        if (cMessageBox::boxOnScreen()) cMessageBox::okBox()->answer();
        window->onBack(nullptr);
        run(0.5f);
    }
}

// A click writes the document and opens it even when an earlier click has already done so. The
// launches are kept in order, one text per command, so the book appears twice before the train.
TEST_F(ExtrasFilesTest, EachModelIsWrittenIntoTheDocumentsAndOpenedEveryTime) {
    std::ofstream(home / "Documents" / "book.pdf") << "the player's own";
    cPapercraftWindow* window = open(new cPapercraftWindow(NameId("papercraft"), nullptr));
    run(0.2f);
    const fs::path folder = home / "Documents" / kGameFilesFolder;
    window->onBook(nullptr);
    // Taking the file away between the clicks shows that the second click writes it again and does
    // not rely on the first.
    fs::remove(folder / "book.pdf");
    window->onBook(nullptr);
    window->onTrain(nullptr);
    EXPECT_EQ(readText(folder / "book.pdf"), "%PDF-1.4 book");
    EXPECT_EQ(readText(folder / "train.pdf"), "%PDF-1.4 train");
    EXPECT_EQ(readText(home / "Documents" / "book.pdf"), "the player's own");
    const std::string book = "xdg-open " + (folder / "book.pdf").string();
    EXPECT_EQ(extrastest::launches(),
              (std::vector<std::string>{book, book, "xdg-open " + (folder / "train.pdf").string()}));

    // A model whose document is missing does nothing.
    cPapercraftWindow::savePdf("no_such_model", "none.pdf");
    EXPECT_FALSE(fs::exists(folder / "none.pdf"));
    // The count still stands at the three clicks above: a document that could not be found is not
    // opened either.
    EXPECT_EQ(extrastest::launches().size(), 3u);
    // The state is read without running a frame, so it is still the hiding that "back" has just
    // begun.
    window->onBack(nullptr);
    EXPECT_EQ(window->state(), cSceneWindow::kHiding);
}

// Both ways of saving must fail in the open: a box with the failure text, one log line with the
// cause and one naming the picture or document.
TEST_F(ExtrasFilesTest, AFileThatCannotBeWrittenIsReportedToThePlayerAndTheLog) {
    // Files stand where the game's folders would go: nothing can be written into them.
    std::ofstream(home / "Pictures" / kGameFilesFolder) << "not a folder";
    std::ofstream(home / "Documents" / kGameFilesFolder) << "not a folder";
    useMessageBoxes();
    // The texts for success are loaded as well, so a box that wrongly reports success shows "saved
    // in" and the comparison tells the two apart.
    cTextManager::instance()->addTable({
        {NameId("default"), NameId("default"), NameId("wallpaper_failed_message"), u"no wallpaper"},
        {NameId("default"), NameId("default"), NameId("pdf_failed_message"), u"no pdf"},
        {NameId("default"), NameId("default"), NameId("wallpaper_path_message"), u"saved in "},
        {NameId("default"), NameId("default"), NameId("pdf_path_message"), u"saved in "},
    });
    // The logged part of the wallpaper's name stops after "wallpaper_3_", because the rest depends
    // on the shape of the screen the test runs on.
    struct Case {
        const char* what;
        const char* message;
        const char* logged;
    } cases[] = {{"wallpaper", "no wallpaper", "Wallpaper 'wallpaper_3_"},
                 {"book", "no pdf", "book.pdf was not saved"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The capture lives for one pass, so each case has its own.
        LogCapture log;
        if (std::string(c.what) == "wallpaper") {
            cWallpaperWindow* window = open(new cWallpaperWindow(NameId("wallpaper"), nullptr));
            run(0.2f);
            for (int i = 0; i < 2; ++i) {
                window->onRight(nullptr);
                run(0.6f);
            }
            window->onInstall(nullptr);
        } else {
            // savePdf() is static, so the document can be saved without opening the papercraft
            // window.
            cPapercraftWindow::savePdf("book_", "book.pdf");
        }
        EXPECT_EQ(okBoxText("message"), c.message) << "not the \"saved in\" box";
        EXPECT_TRUE(log.contains("Can't write file")) << "the writer says why";
        EXPECT_TRUE(log.contains(c.logged));
        if (cMessageBox::boxOnScreen()) cMessageBox::okBox()->answer();
        run(0.5f);
    }
    EXPECT_TRUE(extrastest::launches().empty()) << "no document is opened, no wallpaper set";
    // The file that blocks the folder must not be removed or overwritten to make room for it.
    EXPECT_EQ(readText(home / "Pictures" / kGameFilesFolder), "not a folder");
}

}  // namespace
