#pragma once
// The events record of a feature reached through a scene object rather than class-wide (the hero,
// the guards, the paths, a view manager, …), split like a System's: `Events()` is the subscribe-only
// view every holder of the feature gets, `Raise()` the side its raisers use.
//
//   feature->Events().StateChanged.Subscribe(this, &HeroAnimationLogic::HeroStateChanged);
//   feature->Raise().SetState(HeroState::Look);
//
// The record lives as long as the feature and is run-time state only: it is never stored with the
// scene or cloned with the object.
namespace game {

template <class EventsT> class FeatureEvents {
public:
    using EventsType = EventsT;

    const EventsT& Events() const { return _events; }
    EventsT& Raise() { return _events; }

private:
    EventsT _events;
};

} // namespace game
