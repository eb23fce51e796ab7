/*
 * Maps each audio view to its display text through one switch, whose default gives an out-of-range
 * value the before / after name.
 */
#include "charts/VhMaterialViewNames.h"

juce::String viewModeName (VhAudioView view)
{
    switch (view)
    {
        case VhAudioView::overlaid: return "overlaid";
        case VhAudioView::whatItAdded: return "what it added";
        case VhAudioView::toneChange: return "tone change";
        case VhAudioView::pitch: return "pitch";
        case VhAudioView::spectrum: return "spectrum";
        case VhAudioView::beforeAfter:
        default: return "before / after";
    }
}
