#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

/// Callbacks installed and removed by id, called in the order they were added. Notify is cheap
/// with none installed and never allocates itself.
template <class... Args> class ObserverList {
public:
    using Observer = std::function<void(Args...)>;

    int Add(Observer observer) {
        const int id = _nextId++;
        _observers.emplace_back(id, std::move(observer));
        return id;
    }
    void Remove(int id) {
        std::erase_if(_observers, [id](const auto& entry) { return entry.first == id; });
    }
    bool Empty() const { return _observers.empty(); }

    /// Index loop: an observer may add or remove observers while it runs.
    void Notify(Args... args) const {
        for (size_t i = 0; i < _observers.size(); ++i) {
            _observers[i].second(args...);
        }
    }

private:
    std::vector<std::pair<int, Observer>> _observers;
    int _nextId = 1;
};

} // namespace engine
