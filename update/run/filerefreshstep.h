// The system-file refresh as the start phase runs it: its status lines go to
// the start window's label, and "Cancela" stops it after the current file.
#pragma once

#include "update/run/startphase.h"

namespace update {

class SystemFileRefresh;

StartPhase::Refresh refreshStep(SystemFileRefresh& refresh);
std::function<void()> refreshCancel(SystemFileRefresh& refresh);

}  // namespace update
