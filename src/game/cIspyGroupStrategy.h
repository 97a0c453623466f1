// cIspyGroupStrategy: the picture-list hidden-object search whose items form groups; the last find
// of a group plays the group's animation on the field.
#pragma once

#include <map>
#include <string>

#include "game/cIspyStrategy.h"

class cIspyGroupStrategy : public cIspyStrategy {
public:
    explicit cIspyGroupStrategy(cIspyController* controller);

    void onItemFound(cGameObject* item) override;
    void refresh(bool full) override { (void)full; }
    void finish() override { standardFinish(); }

    const std::map<std::string, int>& groups() const { return m_groups; }

private:
    // The field's entry of the item: the object marked with the item's name.
    cGameObject* entryOf(const cGameObject* item) const;

    std::map<std::string, int> m_groups;
};
