#pragma once
// The physics module's lists of its components. Order is kept (a sync creates world entries in list
// order, so a run repeats exactly), and joining, leaving and the membership test are constant time:
// a level of tens of thousands of colliders joins and is torn down in linear time. Leaving leaves a
// hole that iteration skips; holes are squeezed out once they are half the list, never mid-walk.
#include <cstddef>
#include <vector>

namespace platform {

// T keeps its place in `int _memberSlot = -1` (-1: not listed) and befriends MemberList<T>.
template <class T> class MemberList {
  public:
    void Add(T& item) {
        if (item._memberSlot >= 0) return;
        item._memberSlot = int(_items.size());
        _items.push_back(&item);
    }
    void Remove(T& item) {
        if (item._memberSlot < 0) return;
        _items[size_t(item._memberSlot)] = nullptr;
        item._memberSlot = -1;
        if (++_holes * 2 > _items.size() && _walking == 0) Squeeze();
    }
    // Items added during the walk are visited too; removed ones are not.
    template <class F> void ForEach(F&& visit) {
        ++_walking;
        for (size_t i = 0; i < _items.size(); ++i)
            if (T* item = _items[i]) visit(*item);
        if (--_walking == 0 && _holes * 2 > _items.size()) Squeeze();
    }

  private:
    void Squeeze() {
        size_t kept = 0;
        for (T* item : _items)
            if (item) {
                item->_memberSlot = int(kept);
                _items[kept++] = item;
            }
        _items.resize(kept);
        _holes = 0;
    }
    std::vector<T*> _items;
    size_t _holes = 0;
    int _walking = 0;
};

} // namespace platform
