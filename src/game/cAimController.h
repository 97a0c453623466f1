// cAimController: the "aim_controller" scene object of shooting scenes: a crosshair sways through
// looping aim animations, and a press inside the shooting area fires at the location's clickable
// object under the crosshair, reported to the location's script as an inventory use.
#pragma once

#include <string>
#include <vector>

#include "scene/cGameObject.h"

class cGameLocation;

class cAimController : public cGameObject {
public:
    enum Phase : u32 { kCreated, kLoaded, kChoosing, kAiming, kShooting, kReloading };

    cAimController(const NameId& name, cGameObject* parent);

    void onLoaded() override { m_phase = kLoaded; }
    const NameId& typeId() const override;
    // The shot; never consumes the input.
    bool handleInput() override;
    void update(float dt) override;

    u32 phase() const { return m_phase; }
    const std::vector<NameId>& aimLoops() const { return m_aimLoops; }
    const NameId& currentLoop() const { return m_currentLoop; }
    cGameObject* aimObject() const { return m_aim; }
    const std::vector<cGameObject*>& targetRoots() const { return m_targetRoots; }

    // The name "aim_controller" under which the game registers the type.
    static const NameId& factoryKey();

private:
    void setAimText(const std::string& text) { m_aimMarker = NameId(text.c_str()); }
    void setAreaText(const std::string& text) { m_areaMarker = NameId(text.c_str()); }
    void setShootText(const std::string& text) { m_shoot = NameId(text.c_str()); }
    void setReloadText(const std::string& text) { m_reload = NameId(text.c_str()); }
    void setLoopsText(const std::string& text);
    bool isUp() const;
    void chooseLoop();

    cGameObject* m_aim = nullptr;
    cGameObject* m_area = nullptr;
    cGameLocation* m_location = nullptr;
    NameId m_currentLoop;
    NameId m_shoot;
    NameId m_reload;
    NameId m_aimMarker;
    NameId m_areaMarker;
    u32 m_phase = kCreated;
    std::string m_aimName;
    std::vector<NameId> m_aimLoops;
    std::vector<cGameObject*> m_targetRoots;
};
