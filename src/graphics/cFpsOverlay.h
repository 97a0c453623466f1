// cFpsOverlay: counts frames per second and draws the figure as a line of text over the game, with
// a camera of its own so that the line does not move with the scene.
#pragma once

#include <string>

#include "core/Types.h"
#include "graphics/cGCamera.h"
#include "graphics/cTextLayout.h"

class cFpsOverlay : public cGCamera {
public:
    // Frames 0, time 0, fps 0, an empty line; the camera is a copy of sceneCamera.
    explicit cFpsOverlay(const cGCamera& sceneCamera);
    ~cFpsOverlay() override = default;

    // Counts one frame of dt seconds; once a second has gathered, the figure becomes frames over
    // that time and the counting restarts. The line is formatted and laid out again in the device's
    // screen rectangle after every count (in the text renderer's lowest-numbered font while the
    // overlay has none).
    void update(float dt);
    // Makes the overlay's camera current and draws the line in opaque white with z-testing off,
    // restoring the z-test state afterwards.
    void draw();

    i32 frames() const { return m_frames; }
    float time() const { return m_time; }
    float fps() const { return m_fps; }
    // "FPS: <fps, %f>, tri: 0, dip: 0"
    const std::u16string& line() const { return m_line; }
    cTextLayout& text() { return m_text; }

private:
    cTextLayout m_text;      // the laid-out line
    i32 m_frames = 0;        // counted since the last figure
    float m_time = 0.0f;     // seconds gathered since the last figure
    float m_fps = 0.0f;      // the last figure, 0 until the first full second
    std::u16string m_line;   // the text m_text holds
};
