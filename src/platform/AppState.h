#pragma once
// The run's mutable state, in one object. Each part of the app that remembers something for the
// run keeps it in a struct of its own (its part), made here on first use; the class-level names
// the pages use (Model::getInstance, XLoading::CurrentPage, GlobalStorage::load, ...) forward to
// their part. Renewing makes a part afresh at the same address, so whatever holds a reference
// keeps a valid one, and a test starts a fresh run in one line:
//     platform::AppState::renew();
// The object lives for the process: pages, players and timers may use parts until the very end.

#include <cstddef>
#include <new>
#include <vector>

namespace platform {

class AppState
{
public:
    static AppState &current();

    template<class T>
    static T &part()
    {
        AppState &s = current();
        if (void *p = s.find(key<T>()))
            return *static_cast<T *>(p);
        return *static_cast<T *>(s.add(key<T>(), sizeof(T), alignof(T), &make<T>, &unmake<T>));
    }

    // Every part made so far, last made first, each destroyed and made again before the next:
    // what a part's destructor runs (a page going, say) meets whole parts only.
    static void renew();
    // One part only (nothing when it was never made). T may be only declared here.
    template<class T>
    static void renew()
    {
        current().renewOne(key<T>());
    }

private:
    using Key = const void *;
    template<class T>
    static inline const char keyOf = 0;
    template<class T>
    static Key key() { return &keyOf<T>; }

    struct Slot
    {
        Key key;
        void *storage;
        void (*make)(void *);
        void (*unmake)(void *);
    };

    template<class T>
    static void make(void *p) { new (p) T(); }
    template<class T>
    static void unmake(void *p) { static_cast<T *>(p)->~T(); }

    AppState() = default;
    void *find(Key key) const;
    void *add(Key key, std::size_t size, std::size_t align, void (*make)(void *), void (*unmake)(void *));
    void renewOne(Key key);
    void renewAt(std::size_t index);

    std::vector<Slot> m_slots; // in the order the parts were made
};

} // namespace platform
