// MovieWriter: encodes a short Ogg Theora (+ optional Vorbis) clip from synthesized pictures (four
// coloured quadrants with a moving white square, or the sample's bay at sunset with a sailing boat)
// and a sine tone.
#pragma once

#include <cstdint>
#include <vector>

struct MovieClipSettings {
    uint32_t width = 320;   // the displayed picture
    uint32_t height = 240;
    uint32_t offsetX = 0;   // the picture's place inside the encoded frame (padded to 16)
    uint32_t offsetY = 0;
    uint32_t fps = 25;
    uint32_t frames = 50;
    uint32_t audioRate = 44100;  // 0: no soundtrack
    uint32_t audioChannels = 2;
    double toneHz = 440.0;
    int quality = 48;            // Theora quality 0..63
    // The bay at sunset: red sky over the upper half (the sun in its right half), the sea in the lower
    // left and the sand in the lower right, in the quadrants' colours where they are measured, and a
    // white-sailed boat where the square moves.
    bool bay = false;
};

// The quadrant colours of every picture (R, G, B): top left, top right, bottom left, bottom right.
struct MovieClipColours {
    static constexpr uint8_t kQuadrants[4][3] = {{220, 30, 30}, {30, 200, 40}, {40, 60, 210}, {230, 220, 40}};
    static constexpr uint8_t kSquare[3] = {255, 255, 255};
    static constexpr uint8_t kPadding[3] = {255, 0, 255};
};

// The RGB colour of picture pixel (x, y) in frame number frame.
void movieClipPixel(const MovieClipSettings& settings, uint32_t frame, uint32_t x, uint32_t y, uint8_t rgb[3]);

// The whole Ogg file; empty when the encoders refuse these settings.
std::vector<uint8_t> writeMovieClip(const MovieClipSettings& settings);
