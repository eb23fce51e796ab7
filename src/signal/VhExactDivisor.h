#pragma once

/** Division by a fixed whole number, as x / n gives it, to the bit. A power of two divides as a
    multiplication by its exact reciprocal does (both round the same exact quotient), at a fraction
    of a division's cost; any other number keeps the division. */
class VhExactDivisor
{
public:
    explicit VhExactDivisor (int n) : divisor (n), reciprocal (1.0 / n), powerOfTwo (n > 0 && (n & (n - 1)) == 0) {}

    /** x / n. */
    double of (double x) const { return powerOfTwo ? x * reciprocal : x / divisor; }

private:
    double divisor;
    double reciprocal;
    bool powerOfTwo;
};
