#pragma once

/** What FREQUENCY's chart shows; saved as "m.curve.view", its number. */
enum class VhFrequencyView
{
    magnitude = 0,
    phase = 1,
    groupDelay = 2,
    decay = 3
};

/** How DISTORTION's single tone spectrum is drawn; saved as "m.harm.specView", its number. */
enum class VhToneSpectrumView
{
    spectrum = 0,
    spursOnly = 1,
    mirrorAB = 2
};

/** The wave WAVEFORM's scope plays; its number is the live engine's scope shape. */
enum class VhScopeShape
{
    sine = 0,
    square = 1,
    saw = 2,
    triangle = 3
};

/** What YOUR AUDIO's chart shows; saved as "m.material.view", its number. */
enum class VhAudioView
{
    beforeAfter = 0,
    overlaid = 1,
    whatItAdded = 2,
    toneChange = 3,
    pitch = 4,
    spectrum = 5
};

/** What goes in on YOUR AUDIO: the user's file or a test input the program makes; saved as
    "m.material.signal", its number, which is also the render's source number. */
enum class VhAudioSignal
{
    yourFile = 0,
    pinkNoise = 1,
    whiteNoise = 2,
    resonances = 3
};

/** What DISTORTION's test plays; saved as "m.harm.mode", its number. */
enum class VhDistortionKind
{
    singleTone = 0,
    thdAgainstFrequency = 1,
    thdAgainstLevel = 2,
    imdSmpte = 3,
    imdCcif = 4,
    exponentialSweep = 5,
    map2d = 6
};

/** The tabs' modes that the window reads beyond the shown tab: the tab strip's YOUR AUDIO rows
    and the help of the chips whose meaning follows them. */
struct VhTabModes
{
    VhAudioSignal audioSignal = VhAudioSignal::yourFile;
    VhAudioView audioView = VhAudioView::beforeAfter;
    VhDistortionKind distortionKind = VhDistortionKind::singleTone;
};
