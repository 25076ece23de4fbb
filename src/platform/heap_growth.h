// How the process's heap grows. Many threads that allocate as they go (the content searches'
// result lines) make every thread wait each time the heap takes more address space; growing it
// in large steps instead of page by page keeps those waits rare.
#pragma once

namespace qob::platform {

// Makes the heap grow in large steps from now on; called once or many times, it tunes once.
void GrowHeapInLargeSteps();

} // namespace qob::platform
