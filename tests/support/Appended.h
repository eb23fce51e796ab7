#pragma once

#include <type_traits>
#include <utility>
#include <vector>

namespace testsupport
{
/** The list with one more record at its end: what a test hands a tab that should hold one more. */
template <typename Record>
std::vector<Record> appended (std::vector<Record> list, std::type_identity_t<Record> record)
{
    list.push_back (std::move (record));
    return list;
}
} // namespace testsupport
