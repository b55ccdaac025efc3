/*
 * Creates and destroys entities and keeps the component pools and shared filters in step with the
 * entity table. NewEntity takes a freed index or appends one; when the table's capacity grows,
 * FollowTable passes the new size on to pools and filters. Destroy strips components pool by pool,
 * tells the including filters, and ends in Release, which raises the generation so that old
 * handles stop matching. GetEntityFilter finds or builds the membership list for a set of pools
 * and registers it with them, which is how later component changes reach it.
 */
#include "engine/ecs/World.h"

#include <algorithm>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace engine::ecs {

namespace {

// A slot whose generation reaches this value is retired instead of reused, so generations never wrap
// back to an old handle's value (or to the null generation 0).
constexpr uint32_t kRetiredGeneration = std::numeric_limits<uint32_t>::max();

// Puts a pool set into one canonical form, so that GetEntityFilter can compare sets with ==. Type
// indices 4, 1, 4 become 1, 4; std::unique drops only neighbours, so the sort must come first.
void SortUnique(std::vector<PoolBase*>& pools) {
    std::sort(pools.begin(), pools.end(),
              [](const PoolBase* a, const PoolBase* b) { return a->TypeIndex() < b->TypeIndex(); });
    pools.erase(std::unique(pools.begin(), pools.end()), pools.end());
}

} // namespace

World::~World() = default;

Entity World::NewEntity() {
    uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        // The largest index handed out is 2^32 - 2. Retired indices still count towards the limit,
        // since they stay in the table.
        if (_table.Size() >= std::numeric_limits<uint32_t>::max()) {
            throw std::length_error("ecs::World::NewEntity: every entity index is in use");
        }
        if (_table.Size() == _table.Capacity()) {
            const size_t capacity = std::max<size_t>(256, _table.Capacity() * 2);
            _table.Reserve(capacity);
            // Release pushes onto _free; with room for every index it never allocates.
            _free.reserve(capacity);
            FollowTable(capacity);
        }
        index = _table.Append();
    }
    EntityTable::Record& record = _table.At(index);
    record.State = EntityTable::kAlive;
    ++_alive;
    return {index, record.Generation};
}

void World::Reserve(size_t count) {
    // Free slots are not deducted: with size 300 and capacity 512, a count of 100 fits, while 300
    // asks for 600 and grows the table.
    const size_t capacity = _table.Size() + count;
    if (capacity > _table.Capacity()) {
        _table.Reserve(capacity);
        _free.reserve(capacity);
        FollowTable(_table.Capacity());
    }
}

void World::FollowTable(size_t capacity) {
    for (const auto& pool : _pools) {
        // _pools is indexed by process-wide type numbers, so types this world has not used can
        // leave null gaps.
        if (pool) {
            pool->ReserveIndicesTo(capacity);
        }
    }
    for (const auto& filter : _filters) {
        filter->Reserve(capacity, 0);
    }
}

void World::ReserveFilters(std::initializer_list<const PoolBase*> pools, size_t count) {
    for (const auto& filter : _filters) {
        const auto& include = filter->Include();
        // With A, B and C listed, a filter on A and B gets room but one on A and D does not, as
        // entities holding just the listed types cannot join it.
        if (std::all_of(include.begin(), include.end(), [&](const PoolBase* pool) {
                return std::find(pools.begin(), pools.end(), pool) != pools.end();
            })) {
            filter->Reserve(_table.Size() + count, count);
        }
    }
}

void World::Destroy(Entity e) {
    EntityTable::Record* record = _table.Find(e);
    if (record == nullptr) {
        return;
    }
    // Marked dead first so that no filter lets the entity join while its components go one by one.
    record->State &= ~EntityTable::kAlive;
    // The pools are asked in the order the world first saw them, until the count says none is left.
    for (PoolBase* pool : _poolOrder) {
        if (record->Components() == 0) {
            break;
        }
        if (pool->Holds(e.Index)) {
            pool->RemoveErased(e);
            --record->State;
            NotifyIncludedRemoved(*pool, e);
            // Excluding filters need no news: a dying entity joins nothing.
        }
    }
    Release(e.Index);
}

void World::Release(uint32_t index) noexcept {
    EntityTable::Record& record = _table.At(index);
    record.State = 0;
    --_alive;
    // Index 5 at generation 7 moves to 8 here, so handles that still say 7 are stale before the
    // index is reused.
    if (++record.Generation != kRetiredGeneration) {
        _free.push_back(index);
    }
}

void World::ThrowNotAlive(std::string_view call, std::string_view typeName, Entity e) const {
    std::ostringstream message;
    message << "ecs::World::" << call << '<' << typeName << ">: entity " << e;
    // The range test must come before the record is read. A live record at this point means
    // another generation, because the caller's Find has already failed.
    if (e.IsNull()) {
        message << " is the null entity";
    } else if (e.Index >= _table.Size()) {
        message << " was never created by this world";
    } else if (_table.At(e.Index).IsAlive()) {
        message << " is a stale handle (index now holds generation " << _table.At(e.Index).Generation << ')';
    } else {
        message << " has been destroyed";
    }
    throw std::logic_error(message.str());
}

void World::ForEachComponentType(
    const std::function<void(std::string_view name, size_t count)>& visit) const {
    for (const PoolBase* pool : _poolOrder) {
        visit(pool->Name(), pool->Size());
    }
}

size_t World::CountOf(std::string_view typeName) const {
    size_t count = 0;
    for (const PoolBase* pool : _poolOrder) {
        if (pool->Name() == typeName) {
            count += pool->Size();
        }
    }
    return count;
}

EntityFilter& World::GetEntityFilter(std::vector<PoolBase*> include, std::vector<PoolBase*> exclude) {
    SortUnique(include);
    SortUnique(exclude);
    if (include.empty()) {
        throw std::logic_error("ecs::World::GetEntityFilter: a filter needs at least one included type");
    }
    for (const PoolBase* pool : include) {
        if (std::find(exclude.begin(), exclude.end(), pool) != exclude.end()) {
            throw std::logic_error("ecs::World::GetEntityFilter: " + std::string(pool->Name()) +
                                   " is both included and excluded, the filter could never match");
        }
    }
    for (const auto& filter : _filters) {
        if (filter->Include() == include && filter->Exclude() == exclude) {
            return *filter;
        }
    }
    // Room is made before any pool learns the filter's address, so the final push_back cannot fail
    // on growth and leave pools pointing at a destroyed filter.
    _filters.reserve(_filters.size() + 1);
    for (PoolBase* pool : include) {
        pool->ReserveFilters();
    }
    for (PoolBase* pool : exclude) {
        pool->ReserveFilters();
    }
    auto filter = std::make_unique<EntityFilter>(_table, include, exclude);
    filter->Reserve(_table.Capacity(), 0); // as FollowTable does for the others
    filter->Populate();
    // The column is the pool's place in the sorted include list; NotifyAdded and
    // NotifyIncludedRemoved hand it back to the filter.
    for (size_t column = 0; column < include.size(); ++column) {
        include[column]->AddIncludingFilter(filter.get(), static_cast<uint32_t>(column));
    }
    for (PoolBase* pool : exclude) {
        pool->AddExcludingFilter(filter.get());
    }
    _filters.push_back(std::move(filter));
    return *_filters.back();
}

} // namespace engine::ecs
