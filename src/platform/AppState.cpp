#include "platform/AppState.h"

namespace platform {

AppState &AppState::current()
{
    // Never destroyed: parts may hold Qt objects that must not die after the application.
    static AppState *s = new AppState;
    return *s;
}

void *AppState::find(Key key) const
{
    for (const Slot &slot : m_slots) {
        if (slot.key == key)
            return slot.storage;
    }
    return nullptr;
}

void *AppState::add(Key key, std::size_t size, std::size_t align, void (*make)(void *), void (*unmake)(void *))
{
    void *storage = ::operator new(size, std::align_val_t(align));
    // A part's constructor may use other parts: they are made first.
    make(storage);
    m_slots.push_back({key, storage, make, unmake});
    return storage;
}

void AppState::renewAt(std::size_t index)
{
    // By index: a destructor or constructor may make new parts, which moves the list.
    void *storage = m_slots[index].storage;
    m_slots[index].unmake(storage);
    m_slots[index].make(storage);
}

void AppState::renew()
{
    AppState &s = current();
    for (std::size_t i = s.m_slots.size(); i-- > 0;)
        s.renewAt(i);
}

void AppState::renewOne(Key key)
{
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].key == key) {
            renewAt(i);
            return;
        }
    }
}

} // namespace platform
