// The beep (DosBeep): handed to a replaceable sink. The windowing layer plugs in the display's
// bell; tests plug in a recorder. Without a sink a beep does nothing.
#pragma once

#include "platform/return_codes.h"

#include <cstdint>
#include <functional>

namespace qob::platform {

using BeepSink = std::function<void(std::uint32_t frequency, std::uint32_t duration)>;

// Installs a sink (an empty one removes it) and returns the previous one.
BeepSink SetBeepSink(BeepSink sink);

// Sounds frequency Hz for duration ms through the sink; safe from any thread.
ReturnCode Beep(std::uint32_t frequency, std::uint32_t duration);

} // namespace qob::platform
