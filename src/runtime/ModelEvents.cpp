// The delivered event hooks: no time events, no state events.
#include "ModelEvents.h"

namespace quenta {

// All inputs are ignored and both flags come out false, so the drivers' StateEventCrossed always
// reads false.
void TModelEvents::InitEvents(const double*, const double*, const double*, const double*, const double*, double,
                              bool& hasTimeEvents, bool& hasStateEvents)
{
  hasTimeEvents = false;
  hasStateEvents = false;
  // Each run restarts the clock at 10, so the first announced time is 10, then 20 and 30 after
  // successive HandleEvent calls.
  EventClock = 10;
  EventInterval = 10;
}

double TModelEvents::NextEventTime(const double*, const double*, const double*, const double*, const double*,
                                   double) const
{
  // Reads no model value: the clock alone, 10 until HandleEvent moves it.
  return EventClock;
}

bool TModelEvents::CheckStateEvents(const double*, const double*, const double*, const double*, const double*,
                                    double) const
{
  return false;
}

void TModelEvents::HandleEvent(const double*, const double*, const double*, const double*, const double*, double)
{
  // One interval per handled event, e.g. 10 becomes 20.
  EventClock += EventInterval;
}

}  // namespace quenta
