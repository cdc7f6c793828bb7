#pragma once
// The one process-wide switch of the graphics factories. On this host the
// factories of the renderer, viewport, camera, texture, render target and
// mesh answer null: the plug-in has no graphics back end. Tests and
// benchmarks turn the switch on to get the software classes instead (and the
// widget tests run the toolkit with it). Nothing in the plug-in sets it.
//
// The switch is atomic, so reading it from several threads is safe; turning
// it while another thread builds graphics objects gives that thread either
// kind.

// Whether the factories make the software classes; false at start.
bool GxSoftwareSwitch();
void SetGxSoftwareSwitch(bool on);

// Sets the switch for one scope and puts back what it was.
class ScopedGxSoftwareSwitch {
 public:
  explicit ScopedGxSoftwareSwitch(bool on = true);
  ~ScopedGxSoftwareSwitch();
  ScopedGxSoftwareSwitch(const ScopedGxSoftwareSwitch&) = delete;
  ScopedGxSoftwareSwitch& operator=(const ScopedGxSoftwareSwitch&) = delete;

 private:
  bool was;
};
