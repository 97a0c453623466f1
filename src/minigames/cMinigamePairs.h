// cMinigamePairs: a memory game over two sets of tiles played one after the other; two tiles turned
// face up stay found when their "value" texts match and turn back otherwise.
#pragma once

#include <array>
#include <vector>

#include "app/cResource.h"
#include "minigames/cMinigame.h"

class cSoundResource;

class cMinigamePairs : public cMinigame {
public:
    static constexpr u32 kSetCount = 2;

    cMinigamePairs(const NameId& name, cGameObject* parent);
    ~cMinigamePairs() override;

    void start() override;
    bool handleInput() override;
    void update(float dt) override;

    // Whether the scene gave no tile at all; such a scene can only be skipped.
    bool isBroken() const override { return m_sets[0].empty() && m_sets[1].empty(); }
    const std::vector<cGameObject*>& set(u32 index) const { return m_sets.at(index); }
    // The set being played: 0 or 1, and kSetCount once both are cleared.
    u32 currentSet() const { return m_currentSet; }
    cGameObject* first() const { return m_first; }
    cGameObject* second() const { return m_second; }

private:
    // The first enabled tile of the current set under the pointer, or null.
    cGameObject* hitTile();
    bool currentSetCleared() const;

    std::array<std::vector<cGameObject*>, kSetCount> m_sets;
    cGameObject* m_first = nullptr;
    cGameObject* m_second = nullptr;
    cResourceHandle<cSoundResource> m_knock;
    u32 m_currentSet = 0;
};
