#include "uikit/ZuResources.h"

#include <ZuBinaryData.h>

#include <cstring>

bool hasNamedResource (const juce::String& name)
{
    for (int i = 0; i < ZuBinaryData::namedResourceListSize; ++i)
        if (name == ZuBinaryData::namedResourceList[i])
            return true;

    return false;
}

const char* findNamedResource (const char* name, int& size)
{
    size = 0;

    // The generated lookup selects by a hash of the name alone; a different name with the same
    // hash must not find that resource.
    if (name == nullptr || *name == 0 || ! hasNamedResource (juce::String::fromUTF8 (name)))
        return nullptr;

    return ZuBinaryData::getNamedResource (name, size);
}
