/*
 * Gets the component through JUCE's extension visitor, which the plug-in instance calls back
 * according to its format.
 */
#include "core/VhVst3Component.h"

Steinberg::Vst::IComponent* vhVst3ComponentOf (const juce::AudioProcessor& processor)
{
    const auto* instance = dynamic_cast<const juce::AudioPluginInstance*> (&processor);
    if (instance == nullptr)
        return nullptr;

    // Only the VST3 callback is overridden, so a plug-in of another format leaves the pointer
    // null.
    struct Visitor final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    instance->getExtensions (visitor);
    return visitor.component;
}
