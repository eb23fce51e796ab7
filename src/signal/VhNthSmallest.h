#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

/** The value std::nth_element would place at rank (0 for the smallest, rank < values.size()),
    found by the bits of the values where all are 0 or above: a non-negative double orders as its
    bit pattern does, so counting the patterns' bits from the highest one in which they differ
    narrows the search to one small group without comparing values. Many values are first
    narrowed to those between two keys that a sample spread over them puts on either side of the
    rank. A spectrum's median costs a few passes instead of a partial sort; a thousand values or
    fewer, as around one line of a spectrum, take one digit of eight bits, whose table costs less
    there than the wider digits'. values is left in an unspecified order. */
double nthSmallest (std::span<double> values, std::size_t rank);

/** nthSmallest for a run of selections among values that change little from one to the next, as
    the bins around successive lines of a spectrum: each first brackets the rank's value between
    two keys either side of a value found before, and one pass counts the values below and at the
    bracket's ends and keeps those inside, a few among a few hundred. The value found before is
    the last one, or the one before it where the selections take turns between two levels (the
    lines of a tone's odd and even bins). Where the rank's value lies outside the bracket, or a
    value's bits do not order, it is selected as nthSmallest selects it. The value is nthSmallest's,
    whatever came before; values are left in an unspecified order. */
class VhNearbySelection
{
public:
    double nthSmallest (std::span<double> values, std::size_t rank);

private:
    bool bracketFits (std::span<double> values, std::size_t rank, std::uint64_t centre, double& value);

    std::uint64_t found[2] {};        // the keys of the last value found and of the one before it
    int known = 0;                    // how many of them there are, and order as their values
    int lag = 0;                      // which of them brackets the next value: 0 the last
    std::uint64_t reach = 1ull << 49; // the bracket's reach either side of it, in keys
    std::vector<double> between;
};
