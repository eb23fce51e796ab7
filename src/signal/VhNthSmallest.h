#pragma once

#include <cstddef>
#include <span>

/** The value std::nth_element would place at rank (0 for the smallest, rank < values.size()),
    found by the bits of the values where all are 0 or above: a non-negative double orders as its
    bit pattern does, so counting the patterns' bits from the highest one in which they differ
    narrows the search to one small group without comparing values. Many values are first
    narrowed to those between two keys that a sample spread over them puts on either side of the
    rank. A spectrum's median costs a few passes instead of a partial sort; a thousand values or
    fewer, as around one line of a spectrum, take one digit of eight bits, whose table costs less
    there than the wider digits'. values is left in an unspecified order. */
double nthSmallest (std::span<double> values, std::size_t rank);
