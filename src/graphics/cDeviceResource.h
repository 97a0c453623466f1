// cDeviceResource: the interface of every graphics object that must hear when the device's
// objects are dropped and re-made (a mode change).
#pragma once

class cDeviceResource {
public:
    virtual ~cDeviceResource() = default;
    // The device is about to be reset: release what lives only on the device.
    virtual void onLostDevice() {}
    // The device was reset: re-create what onLostDevice released (its contents are gone).
    virtual void onResetDevice() {}
};
