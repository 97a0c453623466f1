// Colour cursors on SDL2: the cursor objects, their SDL cursors made on first show, and the
// animation of the shown one.
#include "platform/PlatformCursor.h"

#include <SDL.h>

#include <set>

namespace platform {

namespace {

struct ColourCursor {
    CursorData data;
    std::vector<SDL_Cursor*> made;  // per image, null until made
    uint64_t cycleJiffies = 0;
};

// Never freed: cursors held by managers that go at process exit are still looked up here.
std::set<const void*>& liveCursors() {
    static auto* live = new std::set<const void*>();
    return *live;
}

ColourCursor* g_shown = nullptr;
uint64_t g_shownSince = 0;
int g_shownStep = -1;

uint32_t stepJiffies(const CursorStep& step) { return step.jiffies ? step.jiffies : 1; }

ColourCursor* find(const void* cursor) {
    if (!cursor || !liveCursors().count(cursor)) return nullptr;
    return static_cast<ColourCursor*>(const_cast<void*>(cursor));
}

int stepAt(const ColourCursor& cursor, uint64_t elapsedMs) {
    if (cursor.data.steps.size() < 2) return 0;
    uint64_t t = (elapsedMs * 60 / 1000) % cursor.cycleJiffies;
    for (size_t i = 0; i < cursor.data.steps.size(); ++i) {
        const uint32_t length = stepJiffies(cursor.data.steps[i]);
        if (t < length) return static_cast<int>(i);
        t -= length;
    }
    return static_cast<int>(cursor.data.steps.size() - 1);
}

// The SDL cursor of an image, made on first use; null when SDL cannot make it.
SDL_Cursor* sdlCursorOf(ColourCursor& cursor, uint32_t image) {
    if (cursor.made[image]) return cursor.made[image];
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
    CursorImage& source = cursor.data.images[image];
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        source.pixels.data(), source.width, source.height, 32, source.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    cursor.made[image] = SDL_CreateColorCursor(surface, source.hotX, source.hotY);
    SDL_FreeSurface(surface);
    return cursor.made[image];
}

void showStep(ColourCursor& cursor, int step) {
    g_shownStep = step;
    SDL_Cursor* shown = sdlCursorOf(cursor, cursor.data.steps[static_cast<size_t>(step)].image);
    if (!shown) return;
    SDL_SetCursor(shown);
    SDL_ShowCursor(SDL_ENABLE);
}

}  // namespace

void* createColourCursor(CursorData&& data) {
    if (data.images.empty() || data.steps.empty()) return nullptr;
    for (const CursorImage& image : data.images) {
        if (image.width <= 0 || image.height <= 0 ||
            image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
            return nullptr;
    }
    auto* cursor = new ColourCursor();
    for (const CursorStep& step : data.steps) {
        if (step.image >= data.images.size()) {
            delete cursor;
            return nullptr;
        }
        cursor->cycleJiffies += stepJiffies(step);
    }
    cursor->data = std::move(data);
    cursor->made.assign(cursor->data.images.size(), nullptr);
    liveCursors().insert(cursor);
    return cursor;
}

bool destroyColourCursor(void* handle) {
    ColourCursor* cursor = find(handle);
    if (!cursor) return false;
    if (g_shown == cursor) {
        g_shown = nullptr;
        g_shownStep = -1;
    }
    // SDL puts its default cursor back when the current one is freed.
    for (SDL_Cursor* made : cursor->made)
        if (made) SDL_FreeCursor(made);
    liveCursors().erase(handle);
    delete cursor;
    return true;
}

bool isColourCursor(const void* cursor) { return find(cursor) != nullptr; }

bool selectColourCursor(void* handle) {
    ColourCursor* cursor = find(handle);
    if (!cursor) {
        g_shown = nullptr;
        g_shownStep = -1;
        return false;
    }
    // Selecting the cursor already shown (as every frame or pointer entry may) keeps its step.
    if (cursor == g_shown && g_shownStep >= 0) {
        showStep(*cursor, g_shownStep);
        return true;
    }
    g_shown = cursor;
    g_shownSince = SDL_GetTicks64();
    showStep(*cursor, 0);
    return true;
}

void animateColourCursor() {
    if (!g_shown || g_shown->data.steps.size() < 2) return;
    const int step = stepAt(*g_shown, SDL_GetTicks64() - g_shownSince);
    if (step != g_shownStep) showStep(*g_shown, step);
}

int colourCursorStepAt(const void* handle, uint64_t elapsedMs) {
    const ColourCursor* cursor = find(handle);
    return cursor ? stepAt(*cursor, elapsedMs) : -1;
}

const CursorData* colourCursorData(const void* handle) {
    const ColourCursor* cursor = find(handle);
    return cursor ? &cursor->data : nullptr;
}

}  // namespace platform
