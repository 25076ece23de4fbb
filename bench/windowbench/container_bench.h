// windowbench's container case: a million records from a worker thread into the container view
// of the real main window, the scroll to the end in the icon and the details view, and the next
// search emptying it, with the longest time the window could not react in each.
#pragma once

#include "shell/ui/main_frame.h"

namespace qob {

struct ContainerBenchResult {
    double longestStallMs = 0;
    bool reachedEnd = false;
};

// Prints its lines; records: how many the worker adds.
ContainerBenchResult RunContainerBench(MainFrame& frame, int records);

} // namespace qob
