/*
 * Holds one atomic flag for the factories; a scoped object saves the old value before setting its
 * own, so nested scopes unwind correctly.
 */
#include "ui/gx/GxSoftwareSwitch.h"

#include <atomic>

namespace {
std::atomic<bool> softwareGx{false};
}  // namespace

bool GxSoftwareSwitch() { return softwareGx.load(std::memory_order_relaxed); }

void SetGxSoftwareSwitch(bool on) { softwareGx.store(on, std::memory_order_relaxed); }

ScopedGxSoftwareSwitch::ScopedGxSoftwareSwitch(bool on) : was(GxSoftwareSwitch()) { SetGxSoftwareSwitch(on); }

ScopedGxSoftwareSwitch::~ScopedGxSoftwareSwitch() { SetGxSoftwareSwitch(was); }
