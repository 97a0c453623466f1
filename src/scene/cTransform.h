// cTransform: a scene object's local and world matrices and colours with their dirty bits, the
// inverse world matrix for picking, and the object's collision shape.
#pragma once

#include "core/Math.h"
#include "core/Types.h"
#include "scene/cCollisionShape.h"

class cTransform {
public:
    enum : u32 {
        kDirtyWorldBox = 0x1,
        kDirtyInverse = 0x8,
        kDirtyWorld = 0x10,
        kDirtyColor = 0x20,
        kDirtyAll = 0xFFFFFFFFu,
    };

    cTransform();
    virtual ~cTransform();
    cTransform(const cTransform&) = delete;
    cTransform& operator=(const cTransform&) = delete;

    cTransform* parent() const { return m_parent; }
    void setParent(cTransform* parent) { m_parent = parent; }

    cCollisionShape& collision() { return m_collision; }
    const cCollisionShape& collision() const { return m_collision; }

    const cMatrix& world() const { return m_world; }
    const cMatrix& local() const { return m_local; }
    // The local matrix for direct writes; the writer sets kDirtyWorld itself.
    cMatrix& localMatrix() { return m_local; }
    // Writes the local matrix and marks the world matrix stale.
    void setLocalMatrix(const cMatrix& m);
    const cMatrix& inverseWorld() const { return m_inverseWorld; }

    const cColor& localColor() const { return m_localColor; }
    cColor& localColorRef() { return m_localColor; }
    // Writes the local colour and marks the world colour stale.
    void setLocalColor(const cColor& c);
    const cColor& worldColor() const { return m_worldColor; }

    u32 dirty() const { return m_dirty; }
    bool isDirty(u32 bits) const { return (m_dirty & bits) != 0; }
    void setDirty(u32 bits) { m_dirty |= bits; }
    void clearDirty(u32 bits) { m_dirty &= ~bits; }

    // The world update of the refresh pass: recomputes when kDirtyWorld is set or parentChanged is
    // true, and then raises parentChanged for the children. Returns whether it recomputed.
    bool updateWorld(bool& parentChanged);
    // The colour update of the refresh pass, in the same manner.
    bool updateColor(bool& parentChanged);

    // Puts the object at m in world space: local = m x inverse of the parent's world.
    void setWorldMatrix(const cMatrix& m);
    void updateInverseWorld();

    // The scene's pick ray brought into object space as a segment {origin, end - origin}.
    void getLocalPickRay(cRay& out);
    // The same for a given world-space ray.
    void getLocalPickRay(const cRay& worldRay, cRay& out);

    // The scene keeps the world-space pick ray; it hands its address here once (null: no ray, the
    // local pick ray is then a zero segment at the origin).
    static void setScenePickRay(const cRay* ray);
    static const cRay* scenePickRay();

private:
    cTransform* m_parent = nullptr;
    cCollisionShape m_collision;
    cMatrix m_world;
    cMatrix m_local;
    cMatrix m_inverseWorld;
    u32 m_dirty = kDirtyAll;
    cColor m_localColor{1.0f, 1.0f, 1.0f, 1.0f};
    cColor m_worldColor{1.0f, 1.0f, 1.0f, 1.0f};
};
