/*
 * Holds one atomic boolean, false until set, that threads can share without a lock.
 */
#include "mainwindow/VhSelfTestFlag.h"

#include <atomic>

namespace
{
std::atomic<bool> selfTestFlag { false };
}

void VhSelfTestFlag::set (bool on) noexcept
{
    selfTestFlag.store (on);
}

bool VhSelfTestFlag::isSet() noexcept
{
    return selfTestFlag.load();
}
