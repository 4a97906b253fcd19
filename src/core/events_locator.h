#pragma once
// Reaching a feature's events record from a library below the feature's own. The game core raises
// MechEvents (StartMechLogic) but cannot link the mech library, which builds on the core; the
// feature's System installs its accessor here from a static initialiser, and until it does (the
// feature is absent) callers get a record without subscribers, so raising is a no-op.
namespace game {

template <class E> struct EventsLocator { static inline E& (*get)() = nullptr; };

template <class E> E& EventsOf() {
    if (EventsLocator<E>::get) return EventsLocator<E>::get();
    static E orphan;
    return orphan;
}

} // namespace game
