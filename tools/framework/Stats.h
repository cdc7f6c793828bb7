#pragma once
// Stats: the scene's counters of list refreshes (all wraps, the selection),
// read by diagnostics. Drawing them is left to a host that shows pixel text.

class Scene;
class Viewport;

class Stats {
 public:
  Stats() = default;
  virtual ~Stats();

  // Draws nothing.
  void Draw(Viewport& vp, Scene& scene);

  int allSyncs = 0;
  int selSyncs = 0;
};
