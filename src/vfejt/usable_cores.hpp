#pragma once

#include <cstddef>

namespace vfejt {

// How many processors this process may run on: its CPU affinity (as taskset,
// cgroups' cpusets or a container's limit set it), not the machine's count,
// so that the default number of jobs never outnumbers the cores it gets.
// Where the affinity cannot be read, the cores the system reports; at least 1.
std::size_t usableCores();

}  // namespace vfejt
