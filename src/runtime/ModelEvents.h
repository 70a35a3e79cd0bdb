// Event hooks of the drivers. A model may have time events (at moments the hooks name) and state
// events (detected after a step). The delivered hooks announce neither, so no event ever happens;
// they keep an event clock that starts at 10 and advances by 10.
#pragma once

namespace quenta {

class TModelEvents {
 public:
  // At the end of the start of a run: whether the model has time events and state events.
  void InitEvents(const double* parCon, const double* stVar, const double* auxVar, const double* tabVar,
                  const double* spVar, double t, bool& hasTimeEvents, bool& hasStateEvents);
  double NextEventTime(const double* parCon, const double* stVar, const double* auxVar, const double* tabVar,
                       const double* spVar, double t) const;
  // True when the step that ended at t crossed a state event.
  bool CheckStateEvents(const double* parCon, const double* stVar, const double* auxVar, const double* tabVar,
                        const double* spVar, double t) const;
  void HandleEvent(const double* parCon, const double* stVar, const double* auxVar, const double* tabVar,
                   const double* spVar, double t);

 private:
  double EventClock = 10;
  double EventInterval = 10;
};

}  // namespace quenta
