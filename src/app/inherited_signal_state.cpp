/*
 * Gives both job control signals their default action before unblocking them with the caller's
 * set, so one held back until then stops the process.
 */
#include "app/inherited_signal_state.hpp"

#include <initializer_list>

namespace vigenere {

void resetInheritedSignalState(const sigset_t& handled) {
    sigset_t unblocked = handled;
    for (int jobControl : {SIGTTIN, SIGTTOU}) {
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        sigemptyset(&byDefault.sa_mask);
        sigaction(jobControl, &byDefault, nullptr);
        sigaddset(&unblocked, jobControl);
    }
    sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
}

}  // namespace vigenere
