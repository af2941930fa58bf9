#pragma once

#include "engine/core/Core.h"
#include "engine/core/Pool.h"
#include "engine/scene/Object.h"

#include <utility>
#include <vector>

namespace vn {

// Holds the pooled objects made for it and releases them into their pools when it
// is destroyed (every vn::Scene is one). Its address is also an owner key for
// listeners and scheduled tasks. Main thread.
class Owner {
public:
    explicit Owner(Core* core);
    // Releases every listed object (in list order; objects listed during this are
    // released too), then detaches this owner's listeners and removes its tasks.
    virtual ~Owner();
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

    // Lists the object and makes this its owner (it leaves any other owner).
    void add(Object* object);
    // Forgets the object (the last one takes its place); false when it is not listed.
    bool remove(Object* object);
    // Destroys the object in place and returns its block to the core's pool of its
    // getSize_ size. Nothing when the object is not in use in that pool.
    void release(Object* object);

    // Makes a T in the core's pool of sizeof(T) bytes and lists it.
    template <typename T, typename... Args>
    T* create(Args&&... args) {
        T* object = core->getPool(sizeof(T))->template create<T>(std::forward<Args>(args)...);
        add(object);
        return object;
    }

    // The listed objects; their order changes on removal.
    [[nodiscard]] const std::vector<Object*>& getObjects() const { return objects; }

private:
    friend class Object;

    Core* core;
    std::vector<Object*> objects;
};

} // namespace vn
