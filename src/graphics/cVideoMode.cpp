// Display modes: colour depth of back-buffer formats, the adapter's mode list and the lenient choice
// of a full-screen mode.
#include "graphics/cVideoMode.h"

#include <algorithm>
#include <cmath>

#include "platform/PlatformGraphics.h"

// Turns a requested resolution into one the adapter lists. One overload of chooseMode gathers the
// adapter's modes in five formats through appendAdapterModes and passes them to the other, which
// narrows the list by colour depth, aspect, height and width in that order. A criterion that no
// mode meets is dropped, so a list with at least one mode gives an answer. compareModes then
// orders the survivors and the last one wins. formatBits supplies the depth for both the filter
// and the ordering; nothing is kept between calls.
i32 formatBits(u32 format) {
    switch (format) {
        case kFormatR8G8B8: return 24;
        case kFormatA8R8G8B8:
        case kFormatX8R8G8B8:
        case kFormatV16U16: return 32;
        case kFormatR5G6B5:
        case kFormatA1R5G5B5:
        case kFormatA4R4G4B4: return 16;
        default: return 0;
    }
}

void appendAdapterModes(u32 format, DisplayModeList& list) {
    for (const platform::gfx::DisplayMode& m : platform::gfx::displayModes()) {
        if (m.format == format) list.push_back({m.width, m.height, m.refreshRate, m.format});
    }
}

bool hasWidth(const sDisplayMode& m, float w) { return double(m.width) == double(w); }
bool hasHeight(const sDisplayMode& m, float h) { return double(m.height) == double(h); }
bool hasRefreshRate(const sDisplayMode& m, float r) { return double(m.refreshRate) == double(r); }
bool hasBits(const sDisplayMode& m, float b) { return float(formatBits(m.format)) == b; }
// Aspects are quotients, so they match within 0.0001: 1280x720 (1.77778) and 1920x1080 match,
// while 1366x768 (1.77865) matches neither.
bool hasAspect(const sDisplayMode& m, float a) { return std::fabs(float(m.width) / float(m.height) - a) < 0.0001f; }

bool compareModes(const sDisplayMode& a, const sDisplayMode& b) {
    const i32 bitsA = formatBits(a.format), bitsB = formatBits(b.format);
    if (bitsA != bitsB) return bitsA < bitsB;
    if (a.width != b.width) return a.width < b.width;
    if (a.height != b.height) return a.height < b.height;
    return a.refreshRate < b.refreshRate;
}

namespace {

// Keeps the candidates that pass; when none passes the criterion is dropped.
template <class Pred>
void narrow(DisplayModeList& candidates, Pred pass) {
    DisplayModeList kept;
    for (const sDisplayMode& m : candidates)
        if (pass(m)) kept.push_back(m);
    // An empty result leaves the candidates untouched, so a non-empty list stays non-empty and
    // back() in chooseMode has an element to return.
    if (!kept.empty()) candidates.swap(kept);
}

}  // namespace

// Order matters, since an earlier criterion can remove what a later one wants. Take 1366x768 at 32
// bits against 32-bit modes 1024x768, 1280x720 and 1920x1080: depth keeps all three, aspect
// matches none and is dropped, height 768 leaves 1024x768, and width 1366 is dropped, so 1024x768
// is chosen.
cVideoMode chooseMode(const DisplayModeList& adapterModes, const cVideoMode& request, float aspect) {
    if (aspect == 0.0f) aspect = float(request.width) / float(request.height);
    DisplayModeList candidates = adapterModes;
    if (candidates.empty()) return request;
    narrow(candidates, [&](const sDisplayMode& m) { return formatBits(m.format) >= request.bitsPerPixel; });
    narrow(candidates, [&](const sDisplayMode& m) { return hasAspect(m, aspect); });
    narrow(candidates, [&](const sDisplayMode& m) { return hasHeight(m, float(request.height)); });
    narrow(candidates, [&](const sDisplayMode& m) { return hasWidth(m, float(request.width)); });
    std::stable_sort(candidates.begin(), candidates.end(), compareModes);
    const sDisplayMode& best = candidates.back();
    // Starting from the request keeps its other fields; the refresh rate of the winning mode is
    // not carried over.
    cVideoMode chosen = request;
    chosen.width = i32(best.width);
    chosen.height = i32(best.height);
    chosen.bitsPerPixel = formatBits(best.format);
    return chosen;
}

cVideoMode chooseMode(const cVideoMode& request, float aspect) {
    DisplayModeList modes;
    // X1R5G5B5 modes count as 0 bits, so they sort below the rest and survive a positive depth
    // request only when no mode is deep enough.
    for (u32 format : {kFormatX1R5G5B5, kFormatR5G6B5, kFormatR8G8B8, kFormatX8R8G8B8, kFormatA8R8G8B8})
        appendAdapterModes(format, modes);
    return chooseMode(modes, request, aspect);
}
