#pragma once

#include <vector>

/** The probe that robustness tests play through a plug-in and compare render against render:
    0.4 s of xorshift white noise (-0.25 .. 0.25), 0.4 s of 220 Hz and 3010 Hz sines at 0.2 each,
    0.3 s of noise bursts (restarting every 75 ms, decaying with a 6 ms constant from 0.5), then
    max(extraSamples, 0) + 0.4 s of silence so that a plug-in's latency and tail fit in.
    The same for the same arguments, sample for sample. */
std::vector<float> makeSoftwareTestSignal (double sampleRate, int extraSamples);
