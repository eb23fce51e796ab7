#pragma once

#include "verdicts/VhVerdict.h"

struct VhKey;
struct VhMaterialResult;

/** What the YOUR AUDIO view on screen says about one render: on the pitch view how a pitch
    corrector held the voice to the key, on the resonance view how far the planted resonances
    were taken down, otherwise the render's own verdict. */
struct VhPitchSummaryView
{
    bool pitchView = false;      // YOUR AUDIO shows the pitch view
    bool resonanceView = false;  // YOUR AUDIO shows the resonance view
};

VhVerdict pitchSummaryVerdict (const VhMaterialResult& result, VhPitchSummaryView view, const VhKey& key);
