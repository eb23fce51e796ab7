#include "charts/VhMaterialViewNames.h"

juce::String viewModeName (int mode)
{
    switch (mode)
    {
        case 1: return "overlaid";
        case 2: return "what it added";
        case 3: return "tone change";
        case 4: return "pitch";
        case 5: return "spectrum";
        default: return "before / after";
    }
}
