// cIspyStrategy: the base of the hidden-object list displays: the field it shows in the panel and
// the steps the strategies share (mark found, fade out, flight source, collect effect, finish).
#pragma once

#include <string>
#include <vector>

class cGameObject;
class cIspyController;
struct cIspyState;

class cIspyStrategy {
public:
    // The field is the record's field when set, else defaultField.
    cIspyStrategy(cIspyController* controller, const std::string& defaultField);
    virtual ~cIspyStrategy() = default;
    cIspyStrategy(const cIspyStrategy&) = delete;
    cIspyStrategy& operator=(const cIspyStrategy&) = delete;

    virtual void update(float dt) { (void)dt; }
    virtual void onItemFound(cGameObject* item) = 0;
    virtual void refresh(bool full) = 0;
    virtual void finish() = 0;

    cIspyController* controller() const { return m_controller; }
    cGameObject* field() const { return m_field; }

    // Position of the first equal string, or -1.
    static int indexOfString(const std::vector<std::string>& list, const std::string& text);
    static int indexOfWString(const std::vector<std::u16string>& list, const std::u16string& text);
    // Replaces every what by with; the search goes on after each inserted text.
    static void replaceAllWide(std::u16string& s, const std::u16string& what, const std::u16string& with);

protected:
    // The record's found items gain the item (through its marker when the record lists it); with
    // unique, a text already there is not added again.
    void markFound(cGameObject* item, bool unique);
    void fadeOut(cGameObject* item);
    // The picture that flies for the item: the location's "full_items" child of its name, or itself.
    cGameObject* flightSource(cGameObject* item) const;
    void collectEffect(cGameObject* source, cGameObject* destination);
    // Erases the record, runs "on_ispy_end", hides the area and reports the time.
    void standardFinish();
    // Hides the hidden-object area of the panel, gives the inventory its clicks back and, for a
    // finished record, reports its time under key.
    void hideArea(const std::string& key, const cIspyState* finished);
    bool isFound(const cGameObject* item) const;
    // The things found through their markers that the controller no longer holds (a find takes its
    // marker off the record, so a search built again, after a continue, resolves only what is
    // left): the active location's objects marked with a found name, in the order of the finds.
    std::vector<cGameObject*> foundBefore() const;
    void removeItem(cGameObject* item);

    cIspyController* m_controller = nullptr;
    cGameObject* m_field = nullptr;
};
