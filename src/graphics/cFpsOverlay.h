// cFpsOverlay: counts frames per second and keeps the overlay line that shows the figure.
#pragma once

#include <string>

#include "core/Types.h"

class cFpsOverlay {
public:
    // Frames 0, time 0, fps 0, an empty line.
    cFpsOverlay() = default;
    virtual ~cFpsOverlay() = default;

    // Counts one frame of dt seconds; once a second has gathered, the figure becomes frames over
    // that time and the counting restarts. The line is formatted again after every count.
    void update(float dt);
    // Draws the line in opaque white over the scene, with z-testing off and restored afterwards.
    // Needs the text renderer, which does not exist yet: draws nothing for now.
    void draw();

    i32 frames() const { return m_frames; }
    float time() const { return m_time; }
    float fps() const { return m_fps; }
    // "FPS: <fps, %f>, tri: 0, dip: 0"
    const std::u16string& line() const { return m_line; }

private:
    std::u16string m_line;  // the text the overlay lays out
    i32 m_frames = 0;       // counted since the last figure
    float m_time = 0.0f;    // seconds gathered since the last figure
    float m_fps = 0.0f;     // the last figure, 0 until the first full second
};
