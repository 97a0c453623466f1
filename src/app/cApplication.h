// The application interface: what the window's frame loop drives (update, inactive update, render),
// the device-ready test and the start from the command line.
#pragma once

#include <string>
#include <vector>

class cApplication {
public:
    // Whether the graphics device can draw. There is no device to lose yet, so it always can.
    virtual bool isDeviceReady() { return true; }
    virtual ~cApplication() = default;
    // One active frame; dt is the frame time in seconds, never above 0.5. False ends the loop after
    // this frame has been rendered.
    virtual bool update(float dt) = 0;
    // The inactive pass, called with 0.0 once for each message that arrives while inactive.
    virtual void updateInactive(float dt) = 0;
    // Draws and presents one frame; called after every update and every inactive update.
    virtual void render() = 0;
    // Handles the command line's words; false when the program should end without running the
    // loop. Without the packer, which does not exist yet, every start is a normal one.
    virtual bool start(const std::vector<std::string>& words) {
        (void)words;
        return true;
    }
};
