// Tests of colour cursors on a real display: selecting one shows its first image, the animation moves
// on with the clock, and freeing the shown one puts the default back. Skipped where the video driver
// has no cursors (offscreen, dummy).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/PlatformCursor.h"

namespace {

platform::CursorImage solid(uint32_t colour) {
    platform::CursorImage image;
    image.width = image.height = 8;
    image.hotX = image.hotY = 3;
    image.pixels.assign(64, colour);
    return image;
}

TEST(CursorDisplay, SelectedCursorAnimatesAndFreeingItRestoresTheDefault) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("cursor", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    SDL_Surface* probe = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Cursor* probeCursor = probe ? SDL_CreateColorCursor(probe, 0, 0) : nullptr;
    if (probe) SDL_FreeSurface(probe);
    if (!window || !probeCursor) {
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no cursors with the video driver " << SDL_GetCurrentVideoDriver();
    }
    SDL_FreeCursor(probeCursor);

    platform::CursorData data;
    data.images = {solid(0xFFFF0000), solid(0xFF0000FF)};
    data.steps = {{0, 1}, {1, 600}};  // 1/60 s, then 10 s
    void* cursor = platform::createColourCursor(std::move(data));
    ASSERT_NE(cursor, nullptr);
    SDL_Cursor* defaultCursor = SDL_GetCursor();

    ASSERT_TRUE(platform::selectColourCursor(cursor));
    SDL_Cursor* first = SDL_GetCursor();
    EXPECT_NE(first, defaultCursor);
    SDL_Delay(60);
    platform::animateColourCursor();
    SDL_Cursor* second = SDL_GetCursor();
    EXPECT_NE(second, first);
    platform::animateColourCursor();
    EXPECT_EQ(SDL_GetCursor(), second);
    // Selecting it again (the pointer re-entering the window) keeps its step.
    ASSERT_TRUE(platform::selectColourCursor(cursor));
    EXPECT_EQ(SDL_GetCursor(), second);

    EXPECT_TRUE(platform::destroyColourCursor(cursor));
    EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor());
    platform::animateColourCursor();  // nothing shown any more: nothing to do

    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
