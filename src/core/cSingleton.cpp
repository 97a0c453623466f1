// The singleton registry: construction order, reordering and destruction at exit.
#include "core/cSingleton.h"

#include <algorithm>
#include <cstdlib>

namespace {
std::list<cSingletonBase*>* g_list = nullptr;

std::list<cSingletonBase*>& list() {
    if (!g_list) {
        g_list = new std::list<cSingletonBase*>();
        std::atexit(&cSingletonRegistry::destroyAll);
    }
    return *g_list;
}

// The list head is built before the program's entry, and its destruction registered then.
[[maybe_unused]] const bool g_listBuilt = (list(), true);
}  // namespace

cSingletonBase::cSingletonBase() { cSingletonRegistry::addBack(this); }

cSingletonBase::~cSingletonBase() { cSingletonRegistry::remove(this); }

void cSingletonRegistry::addBack(cSingletonBase* object) {
    remove(object);
    list().push_back(object);
}

void cSingletonRegistry::addFront(cSingletonBase* object) {
    remove(object);
    list().push_front(object);
}

void cSingletonRegistry::remove(cSingletonBase* object) {
    if (g_list) g_list->remove(object);
}

void cSingletonRegistry::moveBefore(cSingletonBase* anchor, cSingletonBase* object) {
    remove(object);
    auto& l = list();
    auto it = std::find(l.begin(), l.end(), anchor);
    l.insert(it, object);
}

void cSingletonRegistry::destroyAll() {
    if (!g_list) return;
    while (!g_list->empty()) {
        cSingletonBase* back = g_list->back();
        delete back;  // the base destructor unlinks it
        if (!g_list->empty() && g_list->back() == back) g_list->pop_back();
    }
}

const std::list<cSingletonBase*>& cSingletonRegistry::entries() { return list(); }
