// cIspyTextStrategy: the text-list hidden-object search: one line per kind of item with the count
// still to find, or one sentence with the counts; its finish may chain a follow-up search.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/cIspyStrategy.h"

class cIspyTextStrategy : public cIspyStrategy {
public:
    // mode: "ispy_field_text" or "ispy_field_enumeration"; it names the default field too.
    cIspyTextStrategy(cIspyController* controller, const std::string& mode);

    void onItemFound(cGameObject* item) override;
    void refresh(bool full) override;
    void finish() override;

    const std::vector<cGameObject*>& lines() const { return m_lines; }
    const std::map<std::u16string, int>& counts() const { return m_counts; }
    int total() const { return m_total; }
    const std::string& mode() const { return m_mode; }

private:
    std::vector<std::u16string> interactiveTexts() const;
    void refreshText(bool full);
    void refreshEnumeration();

    std::vector<cGameObject*> m_lines;
    std::map<std::u16string, int> m_counts;
    int m_total = 0;
    std::string m_mode;
};
