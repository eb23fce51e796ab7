#pragma once

// The process-wide flag of the self-test modes: a runner sets it before it builds the main
// component, which then leaves the user's settings, slots and network alone.
namespace VhSelfTestFlag
{
void set (bool on) noexcept;
bool isSet() noexcept;
} // namespace VhSelfTestFlag
