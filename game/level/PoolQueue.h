#pragma once

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

#include <cstddef>
#include <vector>

/// The objects of one pool, the next one to hand out at the front. A ring over one buffer: a pool
/// hands its front object out and puts it back at the end on every spawn, which a queue of
/// chunks pays for with an allocation every few dozen spawns.
class PoolQueue {
public:
    using Item = engine::scene::Ref<engine::scene::Object>;

    bool empty() const { return _count == 0; }
    size_t size() const { return _count; }
    Item& front() { return _items[_head]; }
    const Item& front() const { return _items[_head]; }
    Item& back() { return _items[(_head + _count - 1) % _items.size()]; }
    const Item& back() const { return _items[(_head + _count - 1) % _items.size()]; }

    void push(Item item) {
        if (_count == _items.size()) {
            // Full: lay the ring out from its head in a buffer twice the size.
            std::vector<Item> grown;
            grown.reserve(_items.empty() ? 8 : _items.size() * 2);
            for (size_t i = 0; i < _count; ++i) {
                grown.push_back(_items[(_head + i) % _items.size()]);
            }
            grown.resize(grown.capacity());
            _items = std::move(grown);
            _head = 0;
        }
        _items[(_head + _count) % _items.size()] = item;
        ++_count;
    }

    void pop() {
        _items[_head] = Item();
        _head = (_head + 1) % _items.size();
        --_count;
    }

private:
    std::vector<Item> _items;
    size_t _head = 0;
    size_t _count = 0;
};
