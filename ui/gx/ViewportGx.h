#pragma once
// ViewportGx: the pixel rectangle of the graphics layer that a renderer maps
// its drawing into. x1 and y1 are exclusive, so the width is x1 - x0. The
// root widget sets it to the whole window on every refresh.

#include <cstdint>

#include "foundation/ownership/SMaster.h"

class ViewportGx {
 public:
  // The platform's viewport, owned by the caller: null on this host unless
  // the software switch is on (ui/gx/GxSoftwareSwitch.h), then an
  // SfViewportGx.
  static ViewportGx* MakeNew();

  ViewportGx();
  ViewportGx(const ViewportGx&) = delete;
  ViewportGx& operator=(const ViewportGx&) = delete;

  virtual bool IsThisSM() const { return true; }
  virtual const SMaster<ViewportGx>* ThisSMC() const { return &master; }
  virtual const SSlave<ViewportGx>* ThisSLC() const { return &master; }
  virtual SMaster<ViewportGx>* ThisSM() { return &master; }
  virtual SSlave<ViewportGx>* ThisSL() { return &master; }
  virtual ~ViewportGx();

  // Makes the rectangle the platform's current one.
  virtual void Use() const = 0;

 private:
  SMaster<ViewportGx> master;

 public:
  std::int32_t x0 = 0;
  std::int32_t y0 = 0;
  std::int32_t x1 = 1;
  std::int32_t y1 = 1;
};
