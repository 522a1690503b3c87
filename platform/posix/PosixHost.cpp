/*
 * Gives the process one PosixHost as its Host, made on first use.
 */
#include "PosixHost.h"

Host& Host::Default() {
    static posix::PosixHost Instance;
    return Instance;
}
