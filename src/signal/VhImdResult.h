#pragma once

#include "signal/VhMeasurementFloors.h"
#include "signal/VhResultHead.h"

#include <algorithm>
#include <vector>

/** One intermodulation product: its bin, and the level (dB re the stronger tone, as the
    spectrum) that bin must pass to stand clear of the noise around it. */
struct VhImdProduct
{
    int bin = 0;
    double lineDb = vhNotMeasured;
};

/** A total of products as its readers take it: below the floor it is known only to lie under
    floorDb, and its number is no reading. */
struct VhImdTotal
{
    double db = vhNotMeasured;
    bool belowFloor = false;
    double floorDb = vhfloor::spurDb;
};

/** Two-tone intermodulation after SMPTE or CCIF. Its head carries the standard's name between
    the error text and the sample rate. A total sums the products that stand clear of the noise
    around them; when none does, its noise limit is the total of products just at that height. */
struct VhImdResult
{
    int slot = 0;
    juce::String pluginName;
    juce::String error;
    juce::String standard;              // "SMPTE" or "CCIF"
    double sampleRate = 48000.0;
    int fftSize = 65536;
    double firstToneHz = 60.0;          // SMPTE's low tone, CCIF's 19 kHz tone (on its bin)
    double secondToneHz = 7000.0;
    double levelDb = -6.0;              // requested peak level of the two-tone sum
    std::vector<float> spectrumDb;      // bins 0 .. N/2 re the stronger output tone
    double binHz = 0.0;
    double imdDb = vhNotMeasured;         // the products that stand clear; read it through imd()
    double imdPercent = 0.0;
    double imdNoiseLimitDb = vhNotMeasured;         // set when no product stands clear
    double secondOrderDb = vhNotMeasured; // CCIF: the difference tone
    double secondOrderNoiseLimitDb = vhNotMeasured;
    double thirdOrderDb = vhNotMeasured;  // CCIF: both third-order tones together
    double thirdOrderNoiseLimitDb = vhNotMeasured;
    std::vector<VhImdProduct> products;   // every product the totals read, lowest bin first
    double floorDb = vhNotMeasured;       // median of the bins that are neither tone nor product
    int latencySamples = 0;
    juce::String channel { "left" };
    int precisionBits = 32;

    /** The lowest median floorDb resolves: that of some N/2 bins whose total lies at the tones'
        floor (medianBinFloorDb). */
    double floorLimitDb() const { return medianBinFloorDb (vhfloor::toneFloorDb (precisionBits), fftSize / 2); }

    /** The totals with the floor each resolves: the tones' floor at their precision, or the
        noise's limit when no product stood clear, whichever is higher. */
    VhImdTotal imd() const { return total (imdDb, imdNoiseLimitDb); }
    VhImdTotal secondOrder() const { return total (secondOrderDb, secondOrderNoiseLimitDb); }
    VhImdTotal thirdOrder() const { return total (thirdOrderDb, thirdOrderNoiseLimitDb); }

    /** The product at this bin stands clear of the noise around it and above the tones' floor;
        false for a bin that holds no product. */
    bool productStandsClear (int bin) const
    {
        const auto toneFloor = vhfloor::toneFloorDb (precisionBits);
        for (const auto& product : products)
            if (product.bin == bin)
                return bin > 0 && (size_t) bin < spectrumDb.size() && spectrumDb[(size_t) bin] > std::max (toneFloor, product.lineDb);
        return false;
    }

private:
    VhImdTotal total (double db, double noiseLimitDb) const
    {
        return { db, thdBelowFloor (db, noiseLimitDb, precisionBits), thdFloorDb (noiseLimitDb, precisionBits) };
    }
};
