// The engine's window services over the real windows: the wait pointer and the switching of
// another open dialog's button by titles, carried over to the main thread.
#pragma once

#include "system/window_services.h"

namespace qob {

class QtWindowServices : public WindowServices {
public:
    void SetWaitPointer() override;
    void RestorePointer() override;
    bool EnableByTitle(std::string_view dialogTitle, std::string_view controlText,
                       bool on) override;
};

// The services the windows install for the engine.
QtWindowServices& WindowServicesOfWindows();

} // namespace qob
