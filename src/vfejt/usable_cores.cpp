#include "vfejt/usable_cores.hpp"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace vfejt {

std::size_t usableCores() {
    // A mask too small for the kernel's CPU numbers fails with EINVAL: try
    // larger ones, up to far beyond any machine there is.
    for (int cpus = CPU_SETSIZE; cpus <= (1 << 16); cpus *= 2) {
        cpu_set_t* mask = CPU_ALLOC(static_cast<std::size_t>(cpus));
        if (mask == nullptr) {
            break;
        }
        std::size_t size = CPU_ALLOC_SIZE(static_cast<std::size_t>(cpus));
        bool read = sched_getaffinity(0, size, mask) == 0;
        int error = read ? 0 : errno;
        int count = read ? CPU_COUNT_S(size, mask) : 0;
        CPU_FREE(mask);
        if (count > 0) {
            return static_cast<std::size_t>(count);
        }
        if (read || error != EINVAL) {
            break;
        }
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace vfejt
