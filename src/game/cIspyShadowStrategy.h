// cIspyShadowStrategy: the silhouette hidden-object search: a strip of silhouettes behind a clip
// rectangle; only items whose silhouettes show can be found, and the strip slides to close gaps.
#pragma once

#include <vector>

#include "game/cIspyStrategy.h"

class cGeometry;

class cIspyShadowStrategy : public cIspyStrategy {
public:
    static constexpr float kSlideSpeed = 300.0f;
    static constexpr float kMoveThreshold = 0.5f;

    explicit cIspyShadowStrategy(cIspyController* controller);

    void update(float dt) override;
    void onItemFound(cGameObject* item) override;
    void refresh(bool full) override;
    void finish() override;

    cGameObject* strip() const { return m_strip; }
    cGameObject* clip() const { return m_clip; }
    const std::vector<cGeometry*>& silhouettes() const { return m_silhouettes; }
    const std::vector<cGeometry*>& removed() const { return m_removed; }

private:
    static float widthOf(const cGameObject* silhouette);

    cGameObject* m_strip = nullptr;
    cGameObject* m_clip = nullptr;
    std::vector<cGeometry*> m_silhouettes;
    std::vector<cGeometry*> m_removed;
};
