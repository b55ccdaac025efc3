/*
 * Keeps the global objects in one function-local static list and empties it from the back, both on
 * request and when the list itself is destroyed.
 */
#include "game/util/GlobalObjectManager.h"

#include <utility>
#include <vector>

namespace {

struct RetainedList {
    std::vector<std::unique_ptr<IGlobalObject>> objects;

    ~RetainedList() { GlobalObjectManager::ReleaseAll(); }
};

RetainedList& Retained() {
    static RetainedList list;
    return list;
}

} // namespace

void GlobalObjectManager::Retain(std::unique_ptr<IGlobalObject> object) {
    if (object != nullptr) {
        Retained().objects.push_back(std::move(object));
    }
}

std::size_t GlobalObjectManager::Count() {
    return Retained().objects.size();
}

void GlobalObjectManager::ReleaseAll() {
    auto& objects = Retained().objects;
    // One at a time from the back: a destructor may itself touch other global objects.
    while (!objects.empty()) {
        // The object leaves the list before its destructor runs, so a global object created by
        // that destructor can be appended and is taken by the next pass.
        std::unique_ptr<IGlobalObject> object = std::move(objects.back());
        objects.pop_back();
        object->Release();
        object.reset();
    }
}
